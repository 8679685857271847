#include "platform/MemoBox.h"

#include "platform/Focus.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

namespace ms {

namespace {

int lengthOf(const QString& text)
{
    // Line breaks as the file keeps them: two characters each.
    return static_cast<int>(text.size() + text.count(u'\n') + text.count(QChar::ParagraphSeparator));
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
    return !text.isEmpty() && text[0].isPrint();
}

}  // namespace

MemoBox::MemoBox(QWidget* parent) : QPlainTextEdit(parent)
{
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
    for (const QChar c : text) {
        const int cost = (c == u'\n' || c == QChar::ParagraphSeparator) ? 2 : 1;
        if (cost > free)
            break;
        if (c != u'\r')
            out += c;
        free -= c == u'\r' ? 0 : cost;
    }
    return out;
}

void MemoBox::keyPressEvent(QKeyEvent* event)
{
    if (typedMax_ > 0 && !isReadOnly()) {
        const int needed = isLineBreakKey(*event) ? 2 : isTypedText(*event) ? lengthOf(event->text()) : 0;
        if (needed > 0 && needed > room()) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (typedMax_ > 0 && !event->commitString().isEmpty()) {
        const QString fit = fitting(event->commitString());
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
    if (typedMax_ <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString fit = fitting(source->text());
    if (!fit.isEmpty() || textCursor().hasSelection())
        textCursor().insertText(fit);
}

}  // namespace ms
