#include "widgets/MsgBox.h"

#include "core/DriveMap.h"
#include "widgets/Fonts.h"
#include "widgets/MainWindowRef.h"
#include "widgets/MemoBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace ms {

namespace {

MsgBoxHandler& handler()
{
    static MsgBoxHandler h;
    return h;
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case 16: return QMessageBox::Critical;
    case mb::Question: return QMessageBox::Question;
    case mb::Exclamation: return QMessageBox::Warning;
    case mb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// What a window manager's frame adds around a box, as the toolkit's own placement of dialogs
// reckons it: a border on either side, the title bar and the bottom border.
constexpr int FrameWidth = 2 * 10;
constexpr int FrameHeight = 40 + 10;

// As many characters as the screen's working area could show at once in the box's font, each as
// narrow as its narrowest and a line pitch apart: a text longer than that the box cannot show whole
// anyway, and the toolkit would lay all of it out before the box shows (seconds for a pasted name of
// a hundred thousand characters, minutes for millions).
qsizetype screenfulOfCharacters(const QFontMetricsF& metrics, const QRect& room)
{
    qreal narrowest = metrics.averageCharWidth();
    for (char16_t c = u'!'; c <= u'~'; ++c)
        if (const qreal w = metrics.horizontalAdvance(QChar(c)); w > 0)
            narrowest = std::min(narrowest, w);
    const qreal pitch = std::max<qreal>(metrics.lineSpacing(), 1);
    const auto columns = qsizetype(room.width() / std::max<qreal>(narrowest, 1));
    const auto lines = qsizetype(room.height() / pitch);
    return std::max<qsizetype>(columns * lines, 200);
}

// The text cut in its middle with "…" where it is longer than the screen could show, so that its
// beginning and its end stand whole: the box's own words around what it quotes, the start of a
// pasted name. A pair of surrogates or a CR LF is never parted.
QString fittedText(const QString& text, qsizetype room)
{
    if (text.size() <= room)
        return text;
    qsizetype head = (room - 1) / 2;
    qsizetype tail = room - 1 - head;
    const auto splits = [&text](qsizetype at) {
        return at > 0 && at < text.size()
               && (text[at].isLowSurrogate() || (text[at - 1] == u'\r' && text[at] == u'\n'));
    };
    if (splits(head))
        --head;
    if (splits(text.size() - tail))
        --tail;
    return text.first(head) + QChar(0x2026) + text.last(tail);
}

// The height the area's lines take as its own layout sets them at the width it stands at.
int linesHeight(const QPlainTextEdit* area)
{
    qreal height = 0;
    for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next())
        height += area->document()->documentLayout()->blockBoundingRect(block).height();
    return int(std::ceil(height));
}

// The toolkit's message box, kept within the screen's working area whatever its text. A text it
// shows whole in a box that fits is left to it, so the usual boxes are drawn as ever. A longer one
// (a pasted name, a long code with no blank, many lines) the toolkit would set in a box wider or
// taller than the screen, its buttons out of sight, a long run cut: such a text stands in a text
// area of the width the toolkit gives wrapped texts, wrapped anywhere where a run is too long for
// a line, scrolled where it is taller than the screen leaves room for, the buttons below it.
class ScreenBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (!fitsScreen() && holdTextInArea())
            adjustPosition(parentWidget());
    }

private:
    QRect room() const
    {
        const QScreen* s = screen() ? screen() : ProgramScreen();
        return s ? s->availableGeometry() : QRect();
    }

    // The box as the toolkit sized it stands on the screen with its frame, its text whole.
    bool fitsScreen() const
    {
        const QRect r = room();
        if (r.isEmpty())
            return true;
        return width() + FrameWidth <= r.width() && height() + FrameHeight <= r.height()
               && (!layout() || layout()->totalMinimumSize().width() <= width());
    }

    bool holdTextInArea()
    {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* grid = qobject_cast<QGridLayout*>(layout());
        const int index = grid && label ? grid->indexOf(label) : -1;
        if (index < 0)
            return false;
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        const QRect r = room();

        // The box as wide as the toolkit makes a box of wrapped text, never wider than the one it
        // made; the text in the room the label had in it.
        const int beside = width() - label->width();
        const int boxWidth = std::min(width(), std::min(r.width() / 2, 500));
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const int textWidth = std::max(boxWidth - beside, 8 * fontMetrics().averageCharWidth());

        QString text = label->text();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u' ');  // as the label draws a lone one
        auto* area = new MemoBox(this);
        area->setObjectName(QStringLiteral("qt_msgbox_text"));
        area->setReadOnly(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setBackgroundRole(QPalette::Window);
        area->viewport()->setBackgroundRole(QPalette::Window);
        area->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->document()->setDocumentMargin(0);
        area->setPlainText(text);
        // The button keeps the focus, so Enter and the access keys answer as in any box; a click
        // or Tab reaches the text to scroll or copy it.
        area->setFocusPolicy(Qt::StrongFocus);

        label->hide();
        grid->addWidget(area, row, column, rows, columns);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Shown at its width, so that it lays its lines out there, then as high as they are.
        area->setFixedWidth(textWidth);
        area->show();
        // A pixel more: the edit counts its last line shown only where it ends above its foot.
        const int needed = linesHeight(area) + 1;
        area->setFixedHeight(needed);
        grid->activate();
        const int over = grid->totalMinimumSize().height() + FrameHeight - r.height();
        if (over > 0) {
            const int lines = std::max(3, (needed - over) / LinePitch(area->font()));
            area->setFixedSize(textWidth + scrollBar, lines * LinePitch(area->font()));
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
        grid->activate();
        setFixedSize(grid->totalMinimumSize().expandedTo(QSize(boxWidth, 0)));
        return true;
    }
};

}  // namespace

QString AppTitle() { return QStringLiteral("Korvan会员商店管理系统"); }

void SetMsgBoxHandler(MsgBoxHandler h) { handler() = std::move(h); }

int MsgBox(const QString& prompt, int style, std::optional<QString> title)
{
    MsgBoxCall call{prompt, style, title ? *title : AppTitle()};
    if (handler())
        return handler()(call);

    // Owned by the active window (else the main window), so that it stays above the program.
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : MainWindow();
    // A title and a close box, nothing to minimise or maximise.
    // The program names its folders by drive ("C:\kvdata\统计信息"): the box names them as they
    // are on this system.
    ScreenBox box(iconOf(style), call.title, QString(), QMessageBox::NoButton, owner,
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // An empty title stays empty: without this Qt would show the application's name.
    box.setWindowTitle(call.title.isEmpty() ? QStringLiteral(" ") : call.title);
    // The text as typed, whatever it holds: a stored name such as "<b>A</b>B" is no markup.
    box.setTextFormat(Qt::PlainText);
    const QScreen* screen = owner && owner->screen() ? owner->screen() : ProgramScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    box.setText(fittedText(ShowDrivePaths(call.prompt), screenfulOfCharacters(QFontMetricsF(box.font()), room)));
    const int buttons = style & 0x0F;
    QPushButton* defaultButton = nullptr;
    switch (buttons) {
    case mb::OkCancel:
        defaultButton = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    case mb::YesNo:
        defaultButton = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        break;
    default:
        defaultButton = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        break;
    }
    box.setDefaultButton(defaultButton);
    box.exec();
    const auto role = box.buttonRole(box.clickedButton());
    switch (buttons) {
    case mb::OkCancel: return role == QMessageBox::AcceptRole ? mb::Ok : mb::Cancel;
    case mb::YesNo: return role == QMessageBox::YesRole ? mb::Yes : mb::No;
    default: return mb::Ok;
    }
}

}  // namespace ms
