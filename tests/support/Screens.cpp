#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>
#include <cstdlib>
#include <optional>

#include "support/Screens.h"
#include "support/Ui.h"

#include "widgets/FlexGrid.h"
#include "widgets/Fonts.h"
#include "core/DriveMap.h"
#include "widgets/MsgBox.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"

#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QStyleOptionViewItem>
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
#include <QAbstractTextDocumentLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPixmap>
#include <QTextItem>
#include <QWidget>

namespace ms::test {

namespace {
void expectDrawnAsTyped(QLabel* label);
}  // namespace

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

void MaximiseOnSmallScreen(QMainWindow* main)
{
    constexpr int TitleBar = 19;
    const qreal scale = main->devicePixelRatioF();
    const int top = int(std::ceil(TitleBar / scale));
    main->showNormal();
    main->setGeometry(0, top, int(1024 / scale), int(768 / scale) - top);
    settle();
}

void ExpectBoxWithinScreen(const QMessageBox* box, const QString& text)
{
    const QRect screen = box->screen()->availableGeometry();
    const auto shown = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "×"
               + std::to_string(r.height());
    };
    EXPECT_TRUE(screen.contains(box->frameGeometry()))
        << "the box " << shown(box->frameGeometry()) << " past the screen's working area " << shown(screen);
    ASSERT_FALSE(box->buttons().isEmpty());
    for (const QAbstractButton* button : box->buttons()) {
        const QRect place(button->mapTo(box, QPoint(0, 0)), button->size());
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
        EXPECT_TRUE(box->rect().contains(place)) << button->text().toStdString() << " at " << shown(place)
                                                 << " outside the box " << shown(box->rect());
        EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
            << button->text().toStdString() << " out of sight";
    }
    EXPECT_EQ(box->text(), ShowDrivePaths(text));

    const auto* area = box->findChild<const QPlainTextEdit*>();
    if (area && area->isVisible()) {
        QString lines = ShowDrivePaths(text);
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(area->toPlainText(), lines);
        // Each line's characters within the area (a blank at its end may hang past it).
        const int right = area->viewport()->width();
        for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next()) {
            area->document()->documentLayout()->blockBoundingRect(block);
            const QTextLayout* layout = block.layout();
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                int end = line.textStart() + line.textLength();
                while (end > line.textStart() && block.text().at(end - 1).isSpace())
                    --end;
                EXPECT_LE(line.cursorToX(end), right)
                    << "the line \"" << block.text().mid(line.textStart(), line.textLength()).toStdString()
                    << "\" runs past the area's right edge";
            }
        }
        if (!area->verticalScrollBar()->isVisible()) {
            EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "the text's last lines cut with nothing to scroll them";
        }
        EXPECT_TRUE(box->rect().contains(QRect(area->mapTo(box, QPoint(0, 0)), area->size())));
        return;
    }
    const auto* label = box->findChild<const QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isVisible()) << "neither the label nor a text area shows the text";
    const QRect room = label->contentsRect();
    const int flags = Qt::AlignLeft | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20), flags, label->text());
    EXPECT_LE(needed.width(), room.width()) << "a line of the text is cut at the label's right edge";
    EXPECT_LE(needed.height(), room.height()) << "the text's last lines are cut at the label's foot";
    EXPECT_TRUE(box->rect().contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size())));
    expectDrawnAsTyped(const_cast<QLabel*>(label));
}

int WithRealBoxes(const std::function<void()>& act, const std::function<void(QMessageBox*)>& read)
{
    SetMsgBoxHandler({});
    int shown = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        ++shown;
        read(box);
        if (QAbstractButton* button = box->defaultButton() ? box->defaultButton() : box->buttons().value(0))
            button->click();
    });
    poll.start(10);
    act();
    settle();
    poll.stop();
    return shown;
}

namespace {

std::string nameOf(const QWidget* w) { return w->objectName().toStdString(); }

// The design window the control stands in: the widget a working window's frame or the screen holds.
std::string windowOf(const QWidget* w)
{
    while (!w->isWindow() && w->parentWidget() && !qobject_cast<const QMdiSubWindow*>(w->parentWidget()))
        w = w->parentWidget();
    return nameOf(w);
}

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
// read as background), as bands of rows parted by `gap` rows of background or more (lines parted
// by less read as one), and their bounding box in the parent's coordinates. A scaled screen draws
// several device pixels to a pixel of the window; the ink is looked for in those (`gap` counts
// them) and its box is the window's pixels they fall in.
struct Ink
{
    int bands = 0;
    QRect box;
};

int colourDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

std::optional<Ink> inkOf(QWidget* w, const QRect& room, int gap = 1)
{
    const QImage image = w->grab().toImage();
    const QPalette::ColorGroup group = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor background = w->palette().color(group, w->backgroundRole());
    const QColor text = w->palette().color(group, w->foregroundRole());
    const int contrast = colourDistance(text, background);
    if (contrast < 32)
        return std::nullopt;
    const qreal scale = image.devicePixelRatio();
    Ink ink;
    int blankRows = gap;
    const QRect area = QRectF(QPointF(room.topLeft()) * scale, QSizeF(room.size()) * scale).toAlignedRect() & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool row = false;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (4 * colourDistance(image.pixelColor(x, y), background) >= contrast) {
                row = true;
                ink.box |= QRect(x, y, 1, 1);
            }
        }
        if (row && blankRows >= gap)
            ++ink.bands;
        blankRows = row ? 0 : blankRows + 1;
    }
    if (!ink.box.isEmpty())
        ink.box = QRectF(QPointF(ink.box.topLeft()) / scale, QSizeF(ink.box.size()) / scale).toAlignedRect();
    ink.box.translate(w->pos());
    return ink;
}

// The label reads as typed, markup and all: taken as plain text and drawn exactly where a label
// of the same text, font and place draws its plain text.
void expectDrawnAsTyped(QLabel* label)
{
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << "the text may be read as markup";
    QLabel typed;
    typed.setTextFormat(Qt::PlainText);
    typed.setText(label->text());
    typed.setFont(label->font());
    typed.setPalette(label->palette());
    typed.setAlignment(label->alignment());
    typed.setWordWrap(label->wordWrap());
    typed.setIndent(label->indent());
    typed.setMargin(label->margin());
    typed.setContentsMargins(label->contentsMargins());
    typed.setTextInteractionFlags(label->textInteractionFlags());
    typed.resize(label->size());
    const auto shown = inkOf(label, label->rect());
    const auto plain = inkOf(&typed, typed.rect());
    ASSERT_TRUE(shown && plain);
    EXPECT_EQ(shown->bands, plain->bands) << "lines drawn";
    EXPECT_EQ(shown->box.translated(-label->pos()), plain->box)
        << "drawn at " << text(shown->box.translated(-label->pos())) << " instead of " << text(plain->box);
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

// Two lines of text parted by a single row of pixels read as touching, and so does a caption three
// columns short of the box it runs up to: they stand this many pixels of the window apart (lines
// counted in whole device pixels on a scaled screen). Other boxes around a caption stand two
// blank columns or one blank row clear of it.
constexpr int LinesApart = 2;
constexpr int CaptionApart = 4;
constexpr int NeighbourApart = 2;

int devicePixels(const QWidget* w, int pixels) { return int(pixels * w->devicePixelRatioF()); }

// Each line of the caption stands clear of the next, and the caption clear of the boxes beside it.
void expectCaptionClear(QWidget* w, const CaptionRoom& caption, const QWidget* window)
{
    const auto ink = inkOf(w, caption.room, devicePixels(w, LinesApart));
    if (!ink)
        return;
    const int lines = lineCount(caption, w->font(), true);
    EXPECT_GE(ink->bands, lines) << nameOf(w) << " of " << nameOf(window) << ": " << lines
                                 << " lines of its caption touch, drawn as " << ink->bands << " bands "
                                 << LinesApart << " pixels apart";
    for (const QWidget* other : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == w || !isDesignControl(other, window) || ink->box.isEmpty())
            continue;
        if (const auto border = bordered(other)) {
            const int right = border->left() > ink->box.right() ? CaptionApart : NeighbourApart;
            EXPECT_FALSE(ink->box.adjusted(-NeighbourApart, -1, right, 1).intersects(*border))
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

// The boxes of the codes the shop types or picks: member, staff and goods codes, order numbers.
bool isCodeBox(const QWidget* w)
{
    static const QRegularExpression code(QStringLiteral("(hy|kh|hw|sp|jb|xs)bm$|ddhm$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return code.match(w->objectName()).hasMatch();
}

// The code the box must show whole: as many characters as may be typed into it, or, in a list
// with no such limit, as the longest code it offers, each the widest character a code is written
// with in the box's font. Empty where the box says neither.
QString widestCode(const QWidget* w, const QLineEdit* edit)
{
    int length = 0;
    if (auto* box = qobject_cast<const TextBox*>(edit))
        length = box->typedMaxLength();
    if (auto* combo = qobject_cast<const QComboBox*>(w); combo && length == 0)
        for (int i = 0; i < combo->count(); ++i)
            length = std::max(length, int(combo->itemText(i).size()));
    const QFontMetrics metrics(edit->font());
    QChar widest = u'0';
    for (const QChar c : QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
        if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widest))
            widest = c;
    return QString(length, widest);
}

// Makes the probe lay its text out as the box does: frame, font, margins, alignment and size.
void shapeLike(QLineEdit& probe, const QLineEdit* box)
{
    probe.setFrame(box->hasFrame());
    probe.setFont(box->font());
    probe.setTextMargins(box->textMargins());
    probe.setAlignment(box->alignment());
    probe.resize(box->size());
}

// Whether a box like this one shows the text whole with the cursor after its last character,
// where typing leaves it: a box too narrow for the text scrolls its first characters out of sight.
bool showsWhole(const QLineEdit* box, const QString& text)
{
    QLineEdit probe;
    shapeLike(probe, box);
    probe.setText(text);
    probe.home(false);
    probe.grab();
    const int first = probe.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    probe.end(false);
    probe.grab();
    const int last = probe.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    // A box narrower than the text cannot show it, however its cursor reads: one of a pixel or
    // two has no room to move it.
    const int advance = probe.fontMetrics().horizontalAdvance(text);
    return probe.width() > advance && last - first >= advance;
}

void expectCodeShownWhole(const QWidget* w, const QWidget* window)
{
    const auto* combo = qobject_cast<const QComboBox*>(w);
    const QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<const QLineEdit*>(w);
    if (!edit || !isCodeBox(w))
        return;
    const QString code = widestCode(w, edit);
    if (code.isEmpty())
        return;
    EXPECT_TRUE(showsWhole(edit, code)) << nameOf(w) << " of " << nameOf(window) << " cuts a code of " << code.size()
                                        << " characters: " << code.toStdString() << " in " << edit->width()
                                        << " pixels";
}

// The boxes that show what the program looked up or worked out, by what their names say they hold,
// each with a typical one: names, sizes, units, origins and categories in the boxes the
// user cannot type into (a typed one is the user's own), amounts (prices, points, funds, totals)
// in every box and value label of one.
struct ShownKind
{
    QRegularExpression name;
    QString typical;
    bool typedToo;
};

const std::vector<ShownKind>& shownKinds()
{
    static const auto kind = [](const char* pattern, const QString& typical, bool typedToo = false) {
        return ShownKind{QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption),
                         typical, typedToo};
    };
    static const std::vector<ShownKind> kinds = {
        kind("(hw|sp)mc$", QStringLiteral("精制加碘食用细盐")),
        kind("(jb|hy|kh)(xm|mc)$", QStringLiteral("欧阳明华")),
        kind("(hw|sp)gg$", QStringLiteral("500ML×24")),
        kind("(jl|hw)dw$", QStringLiteral("公斤")),
        kind("(hw|sp)cd$", QStringLiteral("浙江杭州")),
        kind("hwlb$", QStringLiteral("日用百货")),
        // The sale's price and bill total, up to the largest bill the sale window is made for.
        kind("(xsdj|xslj)$", QStringLiteral("99,999.99"), true),
        kind("(hwsj|spsj|xsdj|ds|xslj|jy|ye|je\\d?|bx|bqfs)$", QStringLiteral("1,234.00"), true),
    };
    return kinds;
}

void expectValueShownWhole(const QWidget* w, const QWidget* window, const ShownInstead& instead)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    const auto* combo = qobject_cast<const QComboBox*>(w);
    const QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<const QLineEdit*>(w);
    if (!edit && !(label && w->objectName().startsWith(QStringLiteral("Lab"))))
        return;
    const bool typed = edit && !edit->isReadOnly();
    const auto kind = std::find_if(shownKinds().begin(), shownKinds().end(), [&](const ShownKind& k) {
        return k.name.match(w->objectName()).hasMatch() && (k.typedToo || !typed);
    });
    if (kind == shownKinds().end())
        return;
    QString value = kind->typical;
    // Where the design's row cannot hold the typical value, the part of it the window says.
    if (const auto part = instead.find(w->objectName()); part != instead.end())
        value = value.left(part->second);
    bool whole = false;
    int room = 0;
    if (edit) {
        whole = showsWhole(edit, value);
        room = edit->width();
    } else {
        room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
        whole = QFontMetrics(label->font()).horizontalAdvance(value) <= room;
    }
    EXPECT_TRUE(whole) << nameOf(w) << " of " << nameOf(window) << " cuts what it shows: " << value.toStdString()
                       << " in " << room << " pixels";
}

// The header's texts clear of its lines: in each heading's room, a blank row of pixels above
// its text and one between its text and the line under it. A line is a row the ink runs all
// across; text never does.
void expectHeaderClear(const FlexGrid* grid)
{
    QHeaderView* header = grid->view()->horizontalHeader();
    const QImage image = header->viewport()->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    const QColor background = header->palette().color(QPalette::Button);
    const int contrast = colourDistance(header->palette().color(QPalette::ButtonText), background);
    for (int c = 0; c < grid->cols(); ++c) {
        const int left = header->sectionViewportPosition(c), width = header->sectionSize(c);
        if (grid->textMatrix(0, c).trimmed().isEmpty() || width < 8 || left < 0)
            continue;
        const int x0 = int(std::ceil((left + 2) * scale)), x1 = std::min(int((left + width - 2) * scale), image.width());
        enum Row { Blank, Text, Line };
        std::vector<Row> rows;
        for (int y = 0; y < image.height(); ++y) {
            int inked = 0;
            for (int x = x0; x < x1; ++x)
                inked += 4 * colourDistance(image.pixelColor(x, y), background) >= contrast;
            rows.push_back(inked == 0 ? Blank : 10 * inked >= 9 * (x1 - x0) ? Line : Text);
        }
        const auto first = std::find(rows.begin(), rows.end(), Text);
        if (first == rows.end())
            continue;
        const int top = int(first - rows.begin());
        const int bottom = int(rows.rend() - std::find(rows.rbegin(), rows.rend(), Text)) - 1;
        EXPECT_TRUE(top > 0 && rows[top - 1] == Blank && bottom + 1 < int(rows.size()) && rows[bottom + 1] == Blank)
            << nameOf(grid) << " of " << windowOf(grid) << ": the heading " << grid->textMatrix(0, c).toStdString()
            << " touches a line of its header, its text on rows " << top << " to " << bottom << " of " << rows.size();
    }
}

// The lines between the rows all of one width: each a run of rows of pixels of the grid's line
// colour all across the cells, as many rows thick as every other.
void expectRowLinesOfOneWidth(const FlexGrid* grid)
{
    QTableView* view = grid->view();
    const QImage image = view->viewport()->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    QStyleOptionViewItem option;
    option.initFrom(view);
    const QColor line =
        QColor::fromRgba(QRgb(QApplication::style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view)));
    const int right = std::min(int(view->horizontalHeader()->length() * scale), image.width());
    std::vector<int> widths;
    int run = 0;
    for (int y = 0; y < image.height(); ++y) {
        int lined = 0;
        for (int x = 0; x < right; ++x)
            lined += colourDistance(image.pixelColor(x, y), line) <= 16;
        if (right > 0 && 10 * lined >= 9 * right) {
            ++run;
        } else {
            if (run > 0)
                widths.push_back(run);
            run = 0;
        }
    }
    if (widths.size() < 2)
        return;
    EXPECT_EQ(*std::min_element(widths.begin(), widths.end()), *std::max_element(widths.begin(), widths.end()))
        << nameOf(grid) << " of " << windowOf(grid) << ": its row lines are " << ::testing::PrintToString(widths)
        << " device pixels thick";
}

}  // namespace

void ExpectLaidOutWhole(const QWidget* window, const ShownInstead& instead)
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
    } else if (window->isWindow()) {
        const QRect screen = window->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(window->frameGeometry()))
            << nameOf(window) << " past the screen's working area: " << text(window->frameGeometry()) << " in "
            << text(screen);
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
        expectCodeShownWhole(w, window);
        expectValueShownWhole(w, window, instead);
        if (auto* grid = qobject_cast<const FlexGrid*>(w))
            ExpectGridReadsWhole(grid);
    }
    ExpectEdgesShown(window);
    for (QListView* list : window->findChildren<QListView*>())
        if (isDesignControl(list, window))
            ExpectRowsApart(list);
}

void ExpectGridReadsWhole(const FlexGrid* grid)
{
    settle();
    expectHeaderClear(grid);
    expectRowLinesOfOneWidth(grid);
}

void ExpectMenuBarUnbroken(QMenuBar* bar)
{
    settle();
    const QImage image = bar->grab().toImage();
    const QColor background = bar->palette().color(QPalette::Window);
    // The rows of the line the bar draws under its items, from the bottom up: rows of a colour of
    // their own, not the bar's.
    for (int y = image.height() - 1; y >= 0; --y) {
        std::map<QRgb, int> colours;
        for (int x = 0; x < image.width(); ++x)
            ++colours[image.pixel(x, y)];
        const auto line = std::max_element(colours.begin(), colours.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        if (colourDistance(QColor(line->first), background) <= 2)
            break;
        EXPECT_EQ(line->second, image.width()) << "row " << y << " of the menu bar's " << image.height()
                                               << " device rows, its line under the items, breaks "
                                               << image.width() - line->second << " times";
    }
}

QString ShownText(QLineEdit* box)
{
    settle();
    // The box sets where its text scrolls to as it paints.
    box->grab();
    const auto at = [box](int x) {
        return box->inputMethodQuery(Qt::ImCursorPosition, QPointF(x, box->height() / 2.0)).toInt();
    };
    const int first = at(1);
    return box->text().mid(first, at(box->width() - 1) - first);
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

namespace {

// A paint device that keeps the texts drawn on it and draws nothing, as fine as the widget's
// screen.
class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(const QWidget* widget) : widget_(widget) {}
    ~TextRecorder() override = default;

    QPaintEngine* paintEngine() const override { return &engine_; }
    const QStringList& texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return widget_->width();
        case PdmHeight: return widget_->height();
        case PdmDpiX:
        case PdmPhysicalDpiX: return widget_->logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY: return widget_->logicalDpiY();
        case PdmDevicePixelRatio: return int(widget_->devicePixelRatioF());
        case PdmDevicePixelRatioScaled: return int(widget_->devicePixelRatioF() * devicePixelRatioFScale());
        case PdmWidthMM: return widget_->widthMM();
        case PdmHeightMM: return widget_->heightMM();
        case PdmNumColors: return widget_->colorCount();
        case PdmDepth: return widget_->depth();
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return User; }

        QStringList texts;
    };

    const QWidget* widget_;
    mutable Engine engine_;
};

}  // namespace

QStringList DrawnTexts(QWidget* widget, const QRect& area)
{
    TextRecorder device(widget);
    widget->render(&device, QPoint(), area.isEmpty() ? QRegion(widget->rect()) : QRegion(area));
    return device.texts();
}

void ExpectListItemWhole(QComboBox* combo, const QString& item)
{
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible()) << nameOf(combo) << ": the list is not open";
    const QWidget* popup = list->window();
    const QRect screen = popup->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(popup->frameGeometry()))
        << nameOf(combo) << ": the list " << text(popup->frameGeometry()) << " past the screen's working area "
        << text(screen);
    EXPECT_GE(popup->width(), combo->width()) << nameOf(combo) << ": the list narrower than its box";
    const int row = combo->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(row, 0) << nameOf(combo) << " does not list " << item.toStdString();
    const QModelIndex index = combo->model()->index(row, combo->modelColumn(), list->rootIndex());
    list->scrollTo(index);
    settle();
    const QRect place = list->visualRect(index);
    ASSERT_TRUE(list->viewport()->rect().intersects(place));
    const QStringList drawn = DrawnTexts(list->viewport(), place);
    EXPECT_TRUE(drawn.contains(item)) << nameOf(combo) << ": the list draws " << drawn.join(u'|').toStdString()
                                      << " for " << item.toStdString() << " in " << place.width() << " pixels";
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

int ScrolledOutLeft(QLineEdit* box)
{
    settle();
    // The box sets where its text scrolls to as it paints.
    box->grab();
    const auto cursorX = [](QLineEdit* edit) {
        edit->grab();
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    const int shownAt = cursorX(box);
    // Where the cursor would stand in this box with the text shown from its start: where a box
    // like it shows the text's start, and the width of the text before the cursor, measured in a
    // box wide enough for all of it.
    QLineEdit probe;
    shapeLike(probe, box);
    probe.setText(box->text());
    probe.setCursorPosition(0);
    const int start = cursorX(&probe);
    probe.resize(box->width() + probe.fontMetrics().horizontalAdvance(box->text()), box->height());
    const int wideStart = cursorX(&probe);
    probe.setCursorPosition(box->cursorPosition());
    const int before = cursorX(&probe) - wideStart;
    return start + before - shownAt;
}

namespace {

// The place whose four edges the control draws, in its own coordinates: a frame's border (its
// caption stands on the top one), the whole place of a box, a combo, a list, a memo, a grid or a
// button, a boxed label's frame; none for another control or one drawn without a frame.
std::optional<QRect> edgedPlace(const QWidget* w)
{
    if (qobject_cast<const QGroupBox*>(w))
        return bordered(w)->translated(-w->pos());
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return box->hasFrame() ? std::optional<QRect>(w->rect()) : std::nullopt;
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->hasFrame() ? std::optional<QRect>(w->rect()) : std::nullopt;
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->hasFrame() ? std::optional<QRect>(w->rect()) : std::nullopt;
    if (auto* button = qobject_cast<const QPushButton*>(w))
        return button->isFlat() ? std::nullopt : std::optional<QRect>(w->rect());
    if (qobject_cast<const FlexGrid*>(w))
        return w->rect();
    if (auto* frame = qobject_cast<const QFrame*>(w)) {
        const QFrame::Shape shape = frame->frameShape();
        const bool boxed = shape == QFrame::Box || shape == QFrame::Panel || shape == QFrame::StyledPanel
                           || shape == QFrame::WinPanel;
        if (boxed && frame->frameWidth() > 0)
            return frame->frameRect();
    }
    return std::nullopt;
}

// Where the caption of a frame interrupts its top edge, in the frame's coordinates.
QRect frameCaption(const QGroupBox* frame)
{
    QStyleOptionGroupBox o;
    o.initFrom(frame);
    o.text = frame->title();
    o.subControls = QStyle::SC_GroupBoxLabel;
    return frame->title().isEmpty()
               ? QRect()
               : frame->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, frame);
}

// How far below `background` in grey the edge of `place` shows all along it: read from `from` to
// `to` pixels along the edge, at each device pixel of its length the darkest of those that show
// the two pixels of the window nearest the edge (a frame's border may run on under a grid standing
// over it), and of those the lightest.
int edgeDarkness(const QImage& picture, const QRect& place, Qt::Edge edge, int from, int to, int background)
{
    const qreal scale = picture.devicePixelRatio();
    const bool across = edge == Qt::LeftEdge || edge == Qt::RightEdge;
    const int at = edge == Qt::LeftEdge ? place.left() : edge == Qt::RightEdge ? place.right() - 1
                   : edge == Qt::TopEdge ? place.top() : place.bottom() - 1;
    const int first = int(std::floor(at * scale)), last = int(std::ceil((at + 2) * scale)) - 1;
    int lightest = 255;
    for (int along = int(std::ceil(from * scale)); along < int(std::floor(to * scale)); ++along) {
        int darkest = -255;
        for (int line = first; line <= last; ++line) {
            const QPoint pixel = across ? QPoint(line, along) : QPoint(along, line);
            if (picture.rect().contains(pixel))
                darkest = std::max(darkest, background - qGray(picture.pixel(pixel)));
        }
        lightest = std::min(lightest, darkest);
    }
    return lightest;
}

// Where a working window can be seen inside the main window's area, as it is scrolled; none for
// a window of its own.
std::optional<QRect> sightOf(const QWidget* window, const QWidget* top)
{
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget()))
        if (const QMdiArea* area = sub->mdiArea())
            return QRect(area->viewport()->mapTo(top, QPoint(0, 0)), area->viewport()->size());
    return std::nullopt;
}

}  // namespace

void ExpectEdgesShown(const QWidget* window, qreal ratio)
{
    settle();
    QWidget* top = window->window();
    const qreal scale = ratio > 0 ? ratio : top->devicePixelRatioF();
    QPixmap pixmap((QSizeF(top->size()) * scale).toSize());
    pixmap.setDevicePixelRatio(scale);
    top->render(&pixmap);
    const QImage picture = pixmap.toImage();
    const auto sight = sightOf(window, top);
    // Fainter than this an edge reads as gone: a list's or a frame's line stands 50 or more below
    // the window's grey, a box's antialiased one 24 or more at its faintest.
    constexpr int Shown = 16;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const auto edged = edgedPlace(w);
        if (!isDesignControl(w, window) || !edged || edged->width() < 8 || edged->height() < 8)
            continue;
        const QPoint at = w->mapTo(top, QPoint(0, 0));
        const QRect place = edged->translated(at);
        const int background = qGray(w->parentWidget()->palette().color(QPalette::Window).rgb());
        // Each edge read along its length less three pixels at either end, where corners round;
        // a frame's top edge right of its caption.
        int topFrom = place.left();
        if (auto* frame = qobject_cast<const QGroupBox*>(w))
            topFrom = std::max(topFrom, frameCaption(frame).translated(at).right() + 1);
        const struct
        {
            Qt::Edge edge;
            const char* name;
            int from, to;
            QRect band;
        } edges[] = {
            {Qt::LeftEdge, "left", place.top() + 3, place.bottom() - 2, place.adjusted(0, 0, 2 - place.width(), 0)},
            {Qt::RightEdge, "right", place.top() + 3, place.bottom() - 2, place.adjusted(place.width() - 2, 0, 0, 0)},
            {Qt::TopEdge, "top", topFrom + 3, place.right() - 2, place.adjusted(0, 0, 0, 2 - place.height())},
            {Qt::BottomEdge, "bottom", place.left() + 3, place.right() - 2, place.adjusted(0, place.height() - 2, 0, 0)},
        };
        for (const auto& e : edges) {
            if (e.to - e.from < 4 || (sight && !sight->contains(e.band)))
                continue;
            const int darkness = edgeDarkness(picture, place, e.edge, e.from, e.to, background);
            EXPECT_GE(darkness, Shown) << nameOf(w) << " of " << nameOf(window) << ": its " << e.name
                                       << " edge is not shown at " << scale << " device pixels a pixel, "
                                       << text(place) << " (at its faintest " << darkness
                                       << " below the window's grey)";
        }
    }
}

void ExpectRowsApart(QAbstractItemView* list)
{
    settle();
    const QAbstractItemModel* rows = list->model();
    const QModelIndex first = list->indexAt(QPoint(1, 1));
    if (!rows || !first.isValid() || rows->rowCount(list->rootIndex()) < first.row() + 3)
        return;
    const auto place = [&](int row) { return list->visualRect(rows->index(row, 0, list->rootIndex())); };
    const int r = first.row();
    if (place(r + 2).bottom() >= list->viewport()->height())
        return;
    const int pitch = LinePitch(list->font());
    EXPECT_EQ(place(r + 1).top() - place(r).top(), pitch)
        << nameOf(list) << ": its rows stand " << place(r + 1).top() - place(r).top() << " pixels apart, its lines "
        << pitch;

    // The third row chosen, as the shop clicks it; chosen as before afterwards.
    QItemSelectionModel* choice = list->selectionModel();
    const QItemSelection chosen = choice->selection();
    const QModelIndex current = choice->currentIndex();
    choice->setCurrentIndex(rows->index(r + 2, 0, list->rootIndex()), QItemSelectionModel::ClearAndSelect);
    settle();
    const QImage picture = list->viewport()->grab().toImage();
    choice->select(chosen, QItemSelectionModel::ClearAndSelect);
    choice->setCurrentIndex(current, QItemSelectionModel::NoUpdate);

    const qreal scale = picture.devicePixelRatio();
    const QPalette::ColorGroup group = list->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor base = list->palette().color(group, QPalette::Base);
    const int contrast = colourDistance(list->palette().color(group, QPalette::Text), base);
    const auto inked = [&](int y) {
        for (int x = 0; x < picture.width(); ++x)
            if (4 * colourDistance(picture.pixelColor(x, y), base) >= contrast)
                return true;
        return false;
    };
    // Between the first row's text and the second's: a blank row of device pixels within a pixel
    // of the window of where the second row starts.
    const qreal between = place(r + 1).top() * scale;
    bool apart = false;
    for (int y = int(std::floor(between - scale)); y < int(std::ceil(between + scale)) && !apart; ++y)
        apart = y >= 0 && y < picture.height() && !inked(y);
    EXPECT_TRUE(apart) << nameOf(list) << ": the text of row " << r << " touches the next row's, rows " << pitch
                       << " pixels apart";
    // The selection bar of the third row: the row of device pixels right above it shows none of
    // the second row's text, where the font is drawn smoothed. A glyph of the dot matrix keeps
    // its blank row at the top, as 宋体's did: the bar stood right under the text above it.
    if (list->font().styleStrategy() & QFont::NoAntialias)
        return;
    const int x = int(std::ceil((place(r + 2).left() + 1) * scale));
    int bar = int(std::floor(place(r + 2).top() * scale));
    while (bar < picture.height() && colourDistance(picture.pixelColor(x, bar), base) <= 8)
        ++bar;
    EXPECT_TRUE(bar > 0 && bar < picture.height() && !inked(bar - 1))
        << nameOf(list) << ": the selection bar of row " << r + 2 << " touches the text of the row above it";
}

}  // namespace ms::test
