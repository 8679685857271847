#include "widgets/MemoBox.h"

#include "core/Values.h"
#include "widgets/Focus.h"
#include "widgets/Fonts.h"
#include "widgets/KeyPress.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace ms {

namespace {

int lengthOf(const QString& text)
{
    // Whole characters, and line breaks as the file keeps them: two characters each.
    return CharCount(text) + static_cast<int>(text.count(u'\n') + text.count(QChar::ParagraphSeparator));
}

QString withoutNul(QString text)
{
    // A NUL would end the text for whatever reads it as a C string.
    text.remove(QChar(u'\0'));
    return text;
}

// The lines of a paragraph one line height apart, as the designs' platform set them, and a pixel
// more where the font is drawn smoothed (LinePitch). The toolkit moves each wrapped line up by a
// negative leading, and the Song face has one at 10.5 points, where its glyphs fill the line; its
// smoothed glyphs fill the line at every size: the lines touched.
class LineSpacedLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        // Lays the block out where it is not yet.
        QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
        if (!layout || layout->lineCount() == 0)
            return rect;
        const qreal pitch = LinePitch(document()->defaultFont());
        qreal y = layout->lineAt(0).y();
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            if (line.y() != y)
                line.setPosition(QPointF(line.x(), y));
            y += std::max(line.height(), pitch);
        }
        rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        // The next paragraph a pitch below the last line.
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        rect.setHeight(rect.height() + std::max(0.0, pitch - last.height()));
        return rect;
    }
};

bool isLineBreakKey(const QKeyEvent& e)
{
    return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

}  // namespace

MemoBox::MemoBox(QWidget* parent) : QPlainTextEdit(parent)
{
    auto* text = new QTextDocument(this);
    text->setDocumentLayout(new LineSpacedLayout(text));
    setDocument(text);
    setTabChangesFocus(true);
}

void MemoBox::setTypedMaxLength(int length) { typedMax_ = std::max(length, 0); }

int MemoBox::room() const
{
    const int length = lengthOf(toPlainText());
    const int selected = lengthOf(textCursor().selectedText());
    return std::max(typedMax_, length) - length + selected;
}

QString MemoBox::fitting(const QString& text) const
{
    int free = room();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\0')
            continue;
        const int cost = (c == u'\n' || c == QChar::ParagraphSeparator) ? 2 : 1;
        if (cost > free)
            break;
        out += c;
        // The two halves of a character outside the Basic Multilingual Plane go in together.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            out += text[++i];
        free -= cost;
    }
    return out;
}

void MemoBox::keyPressEvent(QKeyEvent* event)
{
    if (typedMax_ > 0 && !isReadOnly()) {
        const int needed = isLineBreakKey(*event) ? 2 : lengthOf(TypedText(*event));
        if (needed > 0 && needed > room()) {
            event->accept();
            return;
        }
    }
    HandleAsTyped(event, [this](QKeyEvent* key) { QPlainTextEdit::keyPressEvent(key); });
}

void MemoBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty()) {
        const QString fit = typedMax_ > 0 ? fitting(event->commitString()) : withoutNul(event->commitString());
        if (fit != event->commitString()) {
            QInputMethodEvent shortened(event->preeditString(), event->attributes());
            shortened.setCommitString(fit, event->replacementStart(), event->replacementLength());
            QPlainTextEdit::inputMethodEvent(&shortened);
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void MemoBox::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText() || (typedMax_ <= 0 && !source->text().contains(QChar(u'\0')))) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    if (typedMax_ <= 0) {
        QMimeData clean;
        clean.setText(withoutNul(source->text()));
        QPlainTextEdit::insertFromMimeData(&clean);
        return;
    }
    const QString fit = fitting(source->text());
    if (!fit.isEmpty() || textCursor().hasSelection())
        textCursor().insertText(fit);
}

}  // namespace ms
