#pragma once

#include <QString>

class QWidget;

namespace ms {

// Focus, selection and text of the window's boxes, the same for line edits, combo boxes (the
// edit part of an editable one), plain text edits and date edits.

// Gives the control the focus. In a window that is not active (behind another, or under the
// offscreen platform) the control becomes the window's focus widget and gets the focus when the
// window is activated. A disabled control is left alone. While a busy scope holds the window,
// the last control asked gets the focus when the scope ends.
void SetFocus(QWidget* control);

// Selects the first n characters; n at or past the end selects the whole text.
void SelectFirst(QWidget* box, int n);
void SelectAll(QWidget* box);
// Selects length characters from start (counted from 0), clamped to the text, the cursor at the
// selection's start so that the box shows it from there (a date's, at its end, in the part).
void SetSelection(QWidget* box, int start, int length);
// The start of the selection (the cursor position without one) and its length.
int SelStart(const QWidget* box);
int SelLength(const QWidget* box);

// The box's text. A list-only combo box gives the chosen item's text (empty with none chosen)
// and SetText chooses the item with exactly that text (none when there is no such item); a text
// box or a drop-down shows the text set from its start, as their own sets do. A
// plain text edit gives its line breaks as CR LF and takes CR LF or LF; its selection counts a
// line break as one character. Other widgets give an empty text and ignore SetText.
QString Text(const QWidget* box);
void SetText(QWidget* box, const QString& text);

}  // namespace ms
