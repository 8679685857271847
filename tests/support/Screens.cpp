#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "support/Screens.h"
#include "support/Ui.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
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

// Where a control's caption needs room and where it has it, with what it draws there.
struct CaptionRoom
{
    QRect needed;
    QRect room;
    QString text;
    int flags;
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
        // A label with a buddy shows its mnemonic as the underline of the letter after "&".
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0)
                          | (label->buddy() ? Qt::TextShowMnemonic : 0);
        return CaptionRoom{{}, room, caption, flags};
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
        return CaptionRoom{{}, room, button->text(), flags};
    }
    return std::nullopt;
}

// How many lines the caption has: its own lines, each wrapped at the room's width where the
// control wraps; with `inkedOnly` the blank ones left out. Counted from the text alone, however
// far apart the control sets them.
int lineCount(const CaptionRoom& caption, const QFont& font, bool inkedOnly)
{
    QString text = caption.text;
    if (caption.flags & Qt::TextShowMnemonic)
        text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    int lines = 0;
    for (QString paragraph : text.split(u'\n')) {
        paragraph.replace(u'\r', u' ');
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth((caption.flags & Qt::TextWordWrap) ? caption.room.width() : 1e6);
            if (!inkedOnly || !paragraph.mid(line.textStart(), line.textLength()).trimmed().isEmpty())
                ++lines;
        }
        layout.endLayout();
        if (!inkedOnly && paragraph.isEmpty())
            ++lines;
    }
    return lines;
}

// Where the caption's lines need room: as wide as the toolkit sets them, and one font height a
// line, as the designs' platform set them (more where the font's leading adds to it).
QRect neededRoom(const CaptionRoom& caption, const QFont& font)
{
    const QFontMetrics metrics(font);
    const QRect set = metrics.boundingRect(caption.room, caption.flags, caption.text);
    const int lines = lineCount(caption, font, false);
    const int height = (lines - 1) * std::max(metrics.lineSpacing(), metrics.height()) + metrics.height();
    int top = caption.room.top();
    if (caption.flags & Qt::AlignBottom)
        top = caption.room.bottom() + 1 - height;
    else if (caption.flags & Qt::AlignVCenter)
        top = caption.room.top() + (caption.room.height() - height) / 2;
    return QRect(set.left(), top, set.width(), height);
}

// The caption as it stands on the screen: the pixels of its room that stand out from the
// control's background by a quarter of the text's contrast or more (fainter edges of a glyph
// read as background), as bands of rows with background between them, and their bounding box in
// the parent's coordinates. A scaled screen draws several device pixels to a pixel of the window;
// the ink is looked for in those and its box is the window's pixels they fall in.
struct Ink
{
    int bands = 0;
    QRect box;
};

std::optional<Ink> inkOf(QWidget* w, const QRect& room)
{
    const QImage image = w->grab().toImage();
    const QPalette::ColorGroup group = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor background = w->palette().color(group, w->backgroundRole());
    const QColor text = w->palette().color(group, w->foregroundRole());
    auto distance = [](QColor a, QColor b) {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    };
    const int contrast = distance(text, background);
    if (contrast < 32)
        return std::nullopt;
    const qreal scale = image.devicePixelRatio();
    Ink ink;
    bool previousRow = false;
    const QRect area = QRectF(QPointF(room.topLeft()) * scale, QSizeF(room.size()) * scale).toAlignedRect() & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool row = false;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (4 * distance(image.pixelColor(x, y), background) >= contrast) {
                row = true;
                ink.box |= QRect(x, y, 1, 1);
            }
        }
        if (row && !previousRow)
            ++ink.bands;
        previousRow = row;
    }
    if (!ink.box.isEmpty())
        ink.box = QRectF(QPointF(ink.box.topLeft()) / scale, QSizeF(ink.box.size()) / scale).toAlignedRect();
    ink.box.translate(w->pos());
    return ink;
}

// The controls that draw a border around their whole place, or a frame's border line: a
// caption's ink that reaches one of them touches its border.
std::optional<QRect> bordered(const QWidget* w)
{
    if (auto* frame = qobject_cast<const QGroupBox*>(w)) {
        QStyleOptionGroupBox o;
        o.initFrom(frame);
        o.text = frame->title();
        o.subControls = QStyle::SC_GroupBoxFrame;
        return frame->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxFrame, frame)
            .translated(frame->pos());
    }
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QPushButton*>(w))
        return w->geometry();
    return std::nullopt;
}

// The controls of the design: named, shown, on the window or on one of its frames.
bool isDesignControl(const QWidget* w, const QWidget* window)
{
    const QWidget* parent = w->parentWidget();
    return !w->objectName().isEmpty() && w->isVisibleTo(window)
        && (parent == window || (qobject_cast<const QGroupBox*>(parent) && window->isAncestorOf(parent)));
}

// Each line of the caption stands clear of the next, and the caption clear of the boxes beside it.
void expectCaptionClear(QWidget* w, const CaptionRoom& caption, const QWidget* window)
{
    const auto ink = inkOf(w, caption.room);
    if (!ink)
        return;
    const int lines = lineCount(caption, w->font(), true);
    EXPECT_GE(ink->bands, lines) << nameOf(w) << " of " << nameOf(window) << ": " << lines
                                 << " lines of its caption touch, drawn as " << ink->bands << " bands";
    for (const QWidget* other : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == w || !isDesignControl(other, window) || ink->box.isEmpty())
            continue;
        // One blank column beside a box reads as touching it.
        if (const auto border = bordered(other)) {
            EXPECT_FALSE(ink->box.adjusted(-2, -1, 2, 1).intersects(*border))
                << nameOf(w) << " of " << nameOf(window) << ": its caption " << text(ink->box) << " touches "
                << nameOf(other) << " " << text(*border);
        }
    }
}

// Each line the box shows whole stands clear of the next: its text's rows of pixels, from the
// top of its first whole line to the bottom of its last, fall into as many bands as those lines
// put ink there.
void expectTextLinesApart(QPlainTextEdit* box, const QWidget* window)
{
    QWidget* inside = box->viewport();
    int top = inside->height(), bottom = -1, lines = 0;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QTextCursor at(block);
            at.setPosition(block.position() + line.textStart());
            const QRect place = box->cursorRect(at);
            if (place.top() < 0 || place.bottom() >= inside->height())
                continue;
            top = std::min(top, place.top());
            bottom = std::max(bottom, place.bottom());
            if (!block.text().mid(line.textStart(), line.textLength()).trimmed().isEmpty())
                ++lines;
        }
    }
    if (lines < 2)
        return;
    const auto ink = inkOf(inside, QRect(0, top, inside->width(), bottom - top + 1));
    ASSERT_TRUE(ink.has_value());
    EXPECT_GE(ink->bands, lines) << nameOf(box) << " of " << nameOf(window) << ": " << lines
                                 << " lines of its text touch, drawn as " << ink->bands << " bands";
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
        if (auto caption = captionRoom(w)) {
            caption->needed = neededRoom(*caption, w->font());
            EXPECT_TRUE(caption->room.contains(caption->needed))
                << nameOf(w) << " of " << nameOf(window) << ": its caption is cut, " << text(caption->needed) << " in "
                << text(caption->room);
            expectCaptionClear(const_cast<QWidget*>(w), *caption, window);
        }
        if (auto* list = qobject_cast<const QListView*>(w))
            ExpectWholeRows(list);
        if (auto* box = qobject_cast<const QPlainTextEdit*>(w))
            expectTextLinesApart(const_cast<QPlainTextEdit*>(box), window);
    }
}

void ExpectWholeRows(const QAbstractItemView* list)
{
    if (!list->model() || list->model()->rowCount(list->rootIndex()) == 0)
        return;
    const int row = list->sizeHintForRow(0);
    const int shown = list->viewport()->height();
    EXPECT_TRUE(row > 0 && shown % row == 0)
        << nameOf(list) << " shows part of a row: " << shown << " pixels for rows of " << row;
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
