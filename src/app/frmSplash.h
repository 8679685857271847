#pragma once

#include "forms/Form.h"

class QFrame;
class QLabel;
class QTimer;

namespace ms {

// The splash: title, version and the shop that uses the system. It closes after six seconds,
// on a key or on a click on its frame, title or shop line, and then decides how the run goes
// on: the login when user accounts exist, otherwise the first-run message and the
// introduction window.
class frmSplash : public Form
{
    Q_OBJECT

public:
    frmSplash();

    QFrame* Frame1;
    QLabel* lblProductName;
    QLabel* lblVersion;
    QLabel* LblYhmc;
    QTimer* Timer1;

    // The closing events; each closes the splash and runs the first-run test, once in all.
    void Timer1_Timer();
    void Form_KeyPress(int& keyAscii);
    void Frame1_Click();
    void lblProductName_Click();
    void LblYhmc_Click();

    // The first-run test: the login when user accounts exist, else the first-run message and
    // the introduction window.
    static void SeekPass();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowShop();
    void CloseSplash();

    bool closing_ = false;
};

}  // namespace ms
