#include "support/MsgBoxRecorder.h"
#include "support/Screens.h"
#include "widgets/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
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

// Whatever its text, a box stands within the screen's working area with its buttons in sight and
// shows the whole text: a name pasted of thousands of Chinese characters (no blank to wrap at), a
// code of hundreds of letters and digits, a hundred lines. A short text keeps the toolkit's box.
// MEMBERSTORE_SCREENS names a folder for their pictures.
TEST(MsgBox, AnyTextStandsWithinTheScreenWithItsButtonsInSight)
{
    QString lines;
    for (int i = 1; i <= 100; ++i)
        lines += QStringLiteral("第%1行：表 hw00 中编码为 G%1 的一行，字段 hwmc 太长。\r\n").arg(i);
    const struct
    {
        const char* what;
        QString text;
        int style;
        bool ownArea;
    } cases[] = {
        {"Chinese without blanks", QStringLiteral("农夫山泉饮用天然水大瓶装").repeated(250) + QStringLiteral(" 没有发生出商品的非销售出库行为"),
         mb::Information, true},
        {"a long code", QStringLiteral("AB12").repeated(300) + QStringLiteral(" 没有发生出商品的非销售出库行为"), mb::Information, true},
        {"many lines", lines + QStringLiteral("是否继续？"), mb::YesNo + mb::Question, true},
        {"a short text", QStringLiteral("初次登录使用本系统，请先登录系统密码和用户基本情况，设定完成后，退出系统，"
                                        "用设定好的用户名称和密码重新登录。\r\n否则，系统不能继续进行"),
         mb::Information, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool ownArea = false;
        const int shown = test::WithRealBoxes([&] { MsgBox(c.text, c.style, QString()); },
                                              [&](QMessageBox* box) {
                                                  test::ExpectBoxWithinScreen(box, c.text);
                                                  test::SaveScreenshot(box, QStringLiteral("MsgBox-") + QString::fromLatin1(c.what));
                                                  const auto* area = box->findChild<QPlainTextEdit*>();
                                                  ownArea = area && area->isVisible();
                                              });
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(ownArea, c.ownArea) << "the text stands in the toolkit's label: " << !ownArea;
    }
}

// A box whose text scrolls answers the keys as any box: Enter takes its default button, with the
// focus on it as the box opens and after a click has put it into the text.
TEST(MsgBox, ALongBoxAnswersEnterWithItsDefaultButton)
{
    const QString text = QStringLiteral("农夫山泉饮用天然水大瓶装").repeated(300);
    for (const bool intoText : {false, true}) {
        SCOPED_TRACE(intoText ? "the focus in the text" : "the focus on the button");
        QTimer::singleShot(0, [intoText] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            auto* area = box->findChild<QPlainTextEdit*>();
            EXPECT_NE(area, nullptr) << "the text stands in the toolkit's label";
            if (intoText && area) {
                QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
                EXPECT_EQ(box->focusWidget(), area);
            }
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            if (box->isVisible()) {
                ADD_FAILURE() << "Enter left the box open";
                box->buttons().constLast()->click();
            }
        });
        EXPECT_EQ(MsgBox(text, mb::YesNo + mb::Question), mb::Yes);
    }
}

// The program's text stands in every box as typed, whatever it holds: tags, entities and line
// breaks written as tags are text, in the toolkit's box of every style and title and in the
// scrolled one of a long text, taken as plain text and drawn as such.
TEST(MsgBox, EveryBoxShowsItsTextAsTyped)
{
    const QString marked[] = {
        QStringLiteral("此笔订单的“<b>A</b>B”货物已经入库，信息不能删除"),
        QStringLiteral("A &amp; B &lt;C&gt; &#20013;"),
        QStringLiteral("第一行<br>第二行<p>第三段"),
        QStringLiteral("<html><i>会员</i><font color=red>张三</font></html>"),
    };
    const struct
    {
        int style;
        std::optional<QString> title;
    } kinds[] = {
        {mb::OkOnly, std::nullopt},
        {mb::Information, QString()},
        {mb::YesNo + mb::Question, QStringLiteral("<b>登录</b>")},
        {mb::OkCancel + mb::Exclamation, QStringLiteral("删除")},
    };
    const QString filler = QStringLiteral("农夫山泉饮用天然水大瓶装").repeated(250);
    for (const QString& text : marked) {
        for (const auto& kind : kinds) {
            for (const bool longText : {false, true}) {
                const QString prompt = longText ? text + filler : text;
                SCOPED_TRACE(text.toStdString() + " style " + std::to_string(kind.style) + (longText ? " long" : " short"));
                bool ownArea = false;
                QString title;
                const int shown = test::WithRealBoxes([&] { MsgBox(prompt, kind.style, kind.title); },
                                                      [&](QMessageBox* box) {
                                                          test::ExpectBoxWithinScreen(box, prompt);
                                                          const auto* area = box->findChild<QPlainTextEdit*>();
                                                          ownArea = area && area->isVisible();
                                                          title = box->windowTitle();
                                                      });
                EXPECT_EQ(shown, 1);
                EXPECT_EQ(ownArea, longText);
                EXPECT_EQ(title, kind.title ? (kind.title->isEmpty() ? QStringLiteral(" ") : *kind.title) : AppTitle());
            }
        }
    }
}

namespace {

// The box shows its text cut in the middle, its two ends as the program wrote them: one "…"
// between a beginning and an end of the prompt, each long enough to hold the box's own words.
void expectCutAtItsMiddle(const QMessageBox* box, const QString& prompt)
{
    const QString shown = box->text();
    ASSERT_LT(shown.size(), prompt.size() / 10) << "the whole text stands in the box";
    const qsizetype cut = shown.indexOf(QChar(0x2026));
    ASSERT_GE(cut, 0);
    EXPECT_EQ(shown.indexOf(QChar(0x2026), cut + 1), -1);
    const qsizetype tail = shown.size() - cut - 1;
    EXPECT_GT(cut, 100);
    EXPECT_GT(tail, 100);
    EXPECT_EQ(QStringView(shown).first(cut), QStringView(prompt).first(cut));
    EXPECT_EQ(QStringView(shown).last(tail), QStringView(prompt).last(tail));
    // What the box draws is that text: in its label, or in its own area of a long one.
    const auto* area = box->findChild<QPlainTextEdit*>();
    if (area && area->isVisible()) {
        QString lines = shown;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(area->toPlainText(), lines);
    }
    test::ExpectBoxWithinScreen(box, shown);
}

}  // namespace

// A box quotes a text of any length and shows at once: where the text is longer than the screen
// could show, it is cut in its middle with "…", its beginning and its end (the box's own words)
// whole, never between the two halves of a character or of a line break. A recorder still
// hears the whole text.
TEST(MsgBox, AnyTextShowsAtOnceCutWhereTheScreenCouldNotShowIt)
{
    QString lines;
    for (int i = 1; i <= 200000; ++i)
        lines += QStringLiteral("第%1行\r\n").arg(i);
    const struct
    {
        const char* what;
        QString prompt;
        int style;
    } cases[] = {
        {"a pasted name of two million characters",
         QStringLiteral("农夫山泉饮用天然水大瓶装").repeated(166667) + QStringLiteral(" 没有发生出商品的非销售出库行为"),
         mb::Information},
        {"an error quoting a code of half a million",
         QStringLiteral("错误号码：3022\r\n\r\n错误内容：编码 ") + QStringLiteral("AB12").repeated(132500)
             + QStringLiteral(" 已存在，不能保存"),
         mb::Information},
        {"two hundred thousand lines", QStringLiteral("以下行无法导入：\r\n") + lines + QStringLiteral("是否继续？"),
         mb::YesNo + mb::Question},
        {"characters of two units", QStringLiteral("会员 ") + QStringLiteral("😀").repeated(300000) + QStringLiteral(" 不存在"),
         mb::Information},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            test::MsgBoxRecorder boxes;
            MsgBox(c.prompt, c.style, QString());
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().prompt, c.prompt);
        }
        const int shown = test::WithRealBoxes([&] { MsgBox(c.prompt, c.style, QString()); },
                                              [&](QMessageBox* box) { expectCutAtItsMiddle(box, c.prompt); });
        EXPECT_EQ(shown, 1);
    }
}
