#include "widgets/Focus.h"

#include "widgets/BusyScope.h"
#include "widgets/ComboBox.h"
#include "widgets/TextBox.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

namespace ms {

namespace {

// The line edit that holds the box's text, if it has one.
QLineEdit* lineEditOf(const QWidget* box)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(box))
        return const_cast<QLineEdit*>(edit);
    if (auto* combo = qobject_cast<const QComboBox*>(box))
        return combo->lineEdit();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(box))
        return spin->findChild<QLineEdit*>();
    return nullptr;
}

}  // namespace

void SetFocus(QWidget* control)
{
    // A window held by a busy scope gets the last focus asked when the scope ends.
    BusyScope::holdFocus(control);
    if (control && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

void SetSelection(QWidget* box, int start, int length)
{
    if (QLineEdit* edit = lineEditOf(box)) {
        const int size = static_cast<int>(edit->text().size());
        start = std::clamp(start, 0, size);
        length = std::clamp(length, 0, size - start);
        if (length == 0)
            edit->setCursorPosition(start);
        else if (auto* own = qobject_cast<TextBox*>(edit))
            // The box shows the selected text from its start.
            own->selectShown(start, length);
        else if (qobject_cast<QAbstractSpinBox*>(box))
            // A date's part is the one the cursor stands in: it stays at the end of the selection.
            edit->setSelection(start, length);
        else
            // The cursor at the selection's start: the box shows the selected text from its start.
            edit->setSelection(start + length, -length);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(box)) {
        QTextCursor cursor = text->textCursor();
        const int size = static_cast<int>(text->document()->characterCount()) - 1;
        start = std::clamp(start, 0, size);
        length = std::clamp(length, 0, size - start);
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
    }
}

void SelectFirst(QWidget* box, int n) { SetSelection(box, 0, std::max(n, 0)); }

void SelectAll(QWidget* box) { SetSelection(box, 0, Text(box).size()); }

int SelStart(const QWidget* box)
{
    if (QLineEdit* edit = lineEditOf(box))
        return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(box))
        return text->textCursor().selectionStart();
    return 0;
}

int SelLength(const QWidget* box)
{
    if (QLineEdit* edit = lineEditOf(box))
        return static_cast<int>(edit->selectedText().size());
    if (auto* text = qobject_cast<const QPlainTextEdit*>(box)) {
        const QTextCursor cursor = text->textCursor();
        return cursor.selectionEnd() - cursor.selectionStart();
    }
    return 0;
}

QString Text(const QWidget* box)
{
    if (auto* combo = qobject_cast<const QComboBox*>(box))
        return combo->currentText();
    if (QLineEdit* edit = lineEditOf(box))
        return edit->text();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(box)) {
        QString plain = text->toPlainText();
        plain.replace(u'\n', QStringLiteral("\r\n"));
        return plain;
    }
    return QString();
}

void SetText(QWidget* box, const QString& value)
{
    // The program's own boxes show the text from its start, an unchanged one too.
    if (auto* own = qobject_cast<ComboBox*>(box)) {
        own->SetText(value);
    } else if (auto* own = qobject_cast<TextBox*>(box)) {
        own->setText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        edit->setText(value);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(box)) {
        QString plain = value;
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text->setPlainText(plain);
    }
}

}  // namespace ms
