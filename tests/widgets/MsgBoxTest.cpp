#include "support/MsgBoxRecorder.h"
#include "widgets/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ms;

TEST(MsgBoxRecorder, KeepsTextStyleAndTitleAsAsked)
{
    test::MsgBoxRecorder boxes;
    MsgBox(QStringLiteral("第一行\r\n\r\n第二行"), mb::Information, QString());
    MsgBox(QStringLiteral("确认吗"), mb::YesNo + mb::Question, QStringLiteral("登录"));
    MsgBox(QStringLiteral("要关闭此窗口请点击窗口上方的关闭窗口快捷键"));

    ASSERT_EQ(boxes.count(), 3);
    EXPECT_EQ(boxes.calls()[0].prompt, QStringLiteral("第一行\r\n\r\n第二行"));
    EXPECT_EQ(boxes.calls()[0].style, 64);
    EXPECT_TRUE(boxes.calls()[0].title.isEmpty());
    EXPECT_EQ(boxes.calls()[1].style, 36);
    EXPECT_EQ(boxes.calls()[1].title, QStringLiteral("登录"));
    EXPECT_EQ(boxes.calls()[2].style, 0);
    EXPECT_EQ(boxes.calls()[2].title, QStringLiteral("Korvan会员商店管理系统"));
}

TEST(MsgBoxRecorder, AnswersFromItsQueueThenByDefault)
{
    test::MsgBoxRecorder boxes;
    boxes.answer({mb::No, mb::Cancel});
    EXPECT_EQ(MsgBox(QStringLiteral("a"), mb::YesNo + mb::Question, QString()), mb::No);
    EXPECT_EQ(MsgBox(QStringLiteral("b"), mb::OkCancel + mb::Question, QString()), mb::Cancel);
    EXPECT_EQ(MsgBox(QStringLiteral("c"), mb::YesNo + mb::Information, QString()), mb::Yes);
    EXPECT_EQ(MsgBox(QStringLiteral("d"), mb::Information, QString()), mb::Ok);
}

namespace {

// Presses the button with the text on the box that is showing, once it shows.
void pressWhenShown(const QString& buttonText, QString* title, QMessageBox::Icon* icon)
{
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            *title = box->windowTitle();
            *icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == buttonText)
                    b->click();
            return;
        }
    });
}

}  // namespace

TEST(MsgBox, ShowsARealBoxAndReturnsThePressedButton)
{
    struct Case { int style; const char* press; int expected; QMessageBox::Icon icon; };
    const Case cases[] = {
        {mb::YesNo + mb::Question, "否(&N)", mb::No, QMessageBox::Question},
        {mb::YesNo + mb::Information, "是(&Y)", mb::Yes, QMessageBox::Information},
        {mb::OkCancel + mb::Question, "取消", mb::Cancel, QMessageBox::Question},
        {mb::OkOnly, "确定", mb::Ok, QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        QString title;
        QMessageBox::Icon icon{};
        pressWhenShown(QString::fromUtf8(c.press), &title, &icon);
        EXPECT_EQ(MsgBox(QStringLiteral("文本"), c.style), c.expected) << c.style;
        EXPECT_EQ(title, QStringLiteral("Korvan会员商店管理系统"));
        EXPECT_EQ(icon, c.icon);
    }
    QString title;
    QMessageBox::Icon icon{};
    pressWhenShown(QStringLiteral("确定"), &title, &icon);
    MsgBox(QStringLiteral("文本"), mb::Information, QString());
    EXPECT_TRUE(title.trimmed().isEmpty());  // an empty title is not replaced by the program's name
}

TEST(MsgBox, TheRealBoxHasNothingToMinimiseOrMaximise)
{
    Qt::WindowFlags flags;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            flags = box->windowFlags();
            box->buttons().first()->click();
            return;
        }
    });
    MsgBox(QStringLiteral("文本"), mb::Information, QString());
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}
