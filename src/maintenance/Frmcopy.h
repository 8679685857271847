#pragma once

#include "forms/WorkingForm.h"

class QLabel;
class QMovie;
class QPushButton;
class QRadioButton;

namespace ms {

class TextBox;

// Backup and restore of the data file: copies c:\kvdata\tolv6.mdb to a file the user chooses, or
// a chosen backup over it, and plays the clip while it works. A window of its own on the screen.
class Frmcopy : public WorkingForm
{
    Q_OBJECT

public:
    Frmcopy();

    QPushButton* CmdPath;
    TextBox* TxtPath;
    QRadioButton* Optsave;
    QRadioButton* Optcove;
    QPushButton* Cmdcopy;
    QPushButton* CmdExit;
    QLabel* Aniplay;

    void Optsave_Click();
    void Optcove_Click();
    void CmdPath_Click();
    void Cmdcopy_Click();
    void CmdExit_Click();
    // Keeps the two buttons disabled and the clip playing for the wait after a copy.
    void WaitMent(QPushButton* copy, QPushButton* exit, QLabel* player);

    // The clip: working.avi, built into the program.
    static QString ClipPath();
    // The clip playing in Aniplay, null when none plays.
    QMovie* clip() const { return movie_; }
    // The file name the dialog keeps while the window is loaded.
    QString dialogFileName() const { return dialogName_; }

    // Test seams: the wait in milliseconds (below 0: the 5 seconds again), the clip's path (empty:
    // the program's own again).
    static void SetWaitMilliseconds(int milliseconds);
    static void SetClipPath(const QString& path);

protected:
    void Form_Load() override;

private:
    void backup(const QString& path);
    void restore(const QString& path);
    // A free-space refusal: the message, the path selected and focused.
    bool refuseWhenTooSmall(const QString& folder, long long length);
    void refuseTooSmall();
    void startClip();
    void closeClip();
    // During copy and wait the path button and the options stay out of reach.
    void setWorking(bool working);

    QString dialogName_;
    QMovie* movie_ = nullptr;
};

}  // namespace ms
