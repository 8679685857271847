#include <gtest/gtest.h>

#include <optional>

#include "support/Screens.h"
#include "support/Ui.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QPixmap>
#include <QWidget>

namespace ms::test {

void SaveScreenshot(QWidget* window, const QString& name)
{
    settle();
    const QPixmap shot = window->grab();
    EXPECT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("MEMBERSTORE_SCREENS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

namespace {

std::string nameOf(const QWidget* w) { return w->objectName().toStdString(); }

std::string text(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3×%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Where a control's caption needs room and where it has it.
struct CaptionRoom
{
    QRect needed;
    QRect room;
};

std::optional<CaptionRoom> captionRoom(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        // Blanks at the end of a caption (a full-width one pads a few) show nothing.
        QString caption = label->text();
        while (!caption.isEmpty() && caption.back().isSpace())
            caption.chop(1);
        if (caption.isEmpty() || label->textFormat() == Qt::RichText)
            return std::nullopt;
        const QRect room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        return CaptionRoom{label->fontMetrics().boundingRect(room, flags, caption), room};
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        const bool option = qobject_cast<const QRadioButton*>(w) != nullptr;
        if ((!option && !qobject_cast<const QCheckBox*>(w)) || button->text().isEmpty())
            return std::nullopt;
        QStyleOptionButton o;
        o.initFrom(button);
        o.text = button->text();
        const QRect room = button->style()->subElementRect(
            option ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &o, button);
        // An option's caption wraps onto further lines where the button is narrow.
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | (option ? Qt::TextWordWrap : 0);
        return CaptionRoom{button->fontMetrics().boundingRect(room, flags, button->text()), room};
    }
    return std::nullopt;
}

// The controls of the design: named, shown, on the window or on one of its frames.
bool isDesignControl(const QWidget* w, const QWidget* window)
{
    const QWidget* parent = w->parentWidget();
    return !w->objectName().isEmpty() && w->isVisibleTo(window)
        && (parent == window || (qobject_cast<const QGroupBox*>(parent) && window->isAncestorOf(parent)));
}

}  // namespace

void ExpectLaidOutWhole(const QWidget* window)
{
    settle();
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget())) {
        const QRect inFrame(window->mapTo(sub, QPoint(0, 0)), window->size());
        EXPECT_TRUE(sub->contentsRect().contains(inFrame))
            << nameOf(window) << " under its frame's title bar: " << text(inFrame) << " in " << text(sub->contentsRect());
        if (const QMdiArea* area = sub->mdiArea()) {
            EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry()))
                << nameOf(window) << " past the main window: " << text(sub->geometry()) << " in "
                << text(area->viewport()->rect());
        }
    }
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!isDesignControl(w, window))
            continue;
        const QWidget* parent = w->parentWidget();
        // The designs let a grid reach up to 45 twips past its window's edge (12015 twips wide in
        // 12000, 6015 high from 2160 in 8130): the edge hides no more than its border.
        const int reach = TwipsToPixels(45);
        QRect room = parent->rect().adjusted(-reach, -reach, reach, reach);
        if (auto* frame = qobject_cast<const QGroupBox*>(parent)) {
            // Over the frame's border, but below its caption.
            QStyleOptionGroupBox o;
            o.initFrom(frame);
            o.text = frame->title();
            o.subControls = QStyle::SC_GroupBoxFrame | (frame->title().isEmpty() ? QStyle::SC_None : QStyle::SC_GroupBoxLabel);
            o.lineWidth = 1;
            room.setTop(frame->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxContents, frame).top());
        }
        EXPECT_TRUE(room.contains(w->geometry()))
            << nameOf(w) << " of " << nameOf(parent) << " stands outside its client area: " << text(w->geometry())
            << " in " << text(room);
        if (const auto caption = captionRoom(w)) {
            EXPECT_TRUE(caption->room.contains(caption->needed))
                << nameOf(w) << " of " << nameOf(window) << ": its caption is cut, " << text(caption->needed) << " in "
                << text(caption->room);
        }
    }
}

void ExpectCellsShownWhole(const FlexGrid* grid)
{
    settle();
    QTableView* view = grid->view();
    // The style's text margin either side of a cell's text, as the item view draws it.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QFontMetrics metrics(view->font());
    for (int row = 1; row < grid->rows(); ++row)
        for (int col = 0; col < grid->cols(); ++col) {
            const QString text = grid->textMatrix(row, col);
            if (text.isEmpty())
                continue;
            const QRect cell = view->visualRect(view->model()->index(row - 1, col));
            EXPECT_LE(metrics.horizontalAdvance(text), cell.width() - 2 * margin)
                << "row " << row << " column " << col << ": " << text.toStdString();
        }
}

}  // namespace ms::test
