#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace ms {

// Style codes and answers of the message box, as the windows name them.
namespace mb {
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int YesNo = 4;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;

inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace mb

// The title a box shows when its caller passes none.
QString AppTitle();

// Shows a modal message box and returns the pressed button (mb::Ok, mb::Yes, ...). The prompt is
// plain text, shown as typed whatever it holds ("<b>A</b>B", "&amp;"). A title that is passed is
// shown as it is, an empty one included; without one the box shows AppTitle(). A folder of the
// program's drives in the prompt shows as the folder it is here (ShowDrivePaths).
int MsgBox(const QString& prompt, int style = mb::OkOnly, std::optional<QString> title = std::nullopt);

// One box as the program asked for it: the text with its CR LF, the style code and the title
// (AppTitle() when none was passed).
struct MsgBoxCall
{
    QString prompt;
    int style = 0;
    QString title;
};

// Test seam: while a handler is installed, MsgBox hands every box to it instead of showing one
// and returns its answer. Passing an empty function restores the real boxes.
using MsgBoxHandler = std::function<int(const MsgBoxCall&)>;
void SetMsgBoxHandler(MsgBoxHandler handler);

}  // namespace ms
