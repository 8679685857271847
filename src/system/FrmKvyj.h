#pragma once

#include "forms/Form.h"

class QPlainTextEdit;
class QTimer;

namespace ms {

// The introduction window: a fixed, read-only text about the program. Closed only by its close
// box, which brings the menus back by level (on a first run, at level 0). Left open for
// eighteen seconds it tells once how to close it.
class FrmKvyj : public Form
{
    Q_OBJECT

public:
    FrmKvyj();

    // The text the window shows.
    static QString introductionText();

    QPlainTextEdit* TxtKvnr;
    QTimer* Timer1;

    void Timer1_Timer();

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;
    void Form_Unload() override;
};

}  // namespace ms
