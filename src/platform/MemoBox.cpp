/*
 * A plain-text box that keeps its text within a length limit counted as the stored file counts it:
 * each line break costs two. keyPressEvent, inputMethodEvent and insertFromMimeData each measure
 * new text against room() and cut or refuse it, and drop NUL characters. A limit of 0 means no
 * limit.
 */
#include "platform/MemoBox.h"

#include "platform/Focus.h"
#include "platform/Values.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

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

bool isLineBreakKey(const QKeyEvent& e)
{
    return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

bool isTypedText(const QKeyEvent& e)
{
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = e.text();
    // By code point: a character outside the Basic Multilingual Plane is typed text too.
    return !text.isEmpty() && QChar::isPrint(QStringView(text).toUcs4().value(0));
}

}  // namespace

MemoBox::MemoBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

// A negative limit becomes 0, no limit.
void MemoBox::setTypedMaxLength(int length) { typedMax_ = std::max(length, 0); }

int MemoBox::room() const
{
    const int length = lengthOf(toPlainText());
    const int selected = lengthOf(textCursor().selectedText());
    // Example: limit 10, text 8, 3 selected leaves 5. Text already past the limit leaves only what
    // is selected.
    return std::max(typedMax_, length) - length + selected;
}

QString MemoBox::fitting(const QString& text) const
{
    int free = room();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A carriage return is dropped, so a break is counted once, as its line feed.
        if (c == u'\r' || c == u'\0')
            continue;
        const int cost = (c == u'\n' || c == QChar::ParagraphSeparator) ? 2 : 1;
        // Stops at the first character that does not fit: a break costing 2 with 1 left ends the
        // text there.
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
        // Return and Enter cost 2 and printable text its length; other keys (arrows, deletions)
        // cost nothing and always pass.
        const int needed = isLineBreakKey(*event) ? 2 : isTypedText(*event) ? lengthOf(event->text()) : 0;
        if (needed > 0 && needed > room()) {
            // Accepted, so the key is swallowed here and not passed to the parent.
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty()) {
        const QString fit = typedMax_ > 0 ? fitting(event->commitString()) : withoutNul(event->commitString());
        // The event is rebuilt only when the text was cut, keeping its pre-edit text and
        // attributes.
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
    // Non-text data, and text with no limit and no NUL, go in the default way.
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
    // A selection is replaced even when nothing fits, which deletes it.
    if (!fit.isEmpty() || textCursor().hasSelection())
        textCursor().insertText(fit);
}

}  // namespace ms
