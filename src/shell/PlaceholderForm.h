#pragma once

#include "forms/Form.h"

class QPushButton;

namespace ms {

// A working window whose contents are not built yet: it follows the whole window protocol
// (placed in the main window, menus restored by its exit button, its help key) and holds only
// its exit and help buttons.
class PlaceholderForm : public Form
{
    Q_OBJECT

public:
    // Shows the window of that name, loading it when it is not loaded. An empty help key gives
    // the window no help button.
    static PlaceholderForm* open(const QString& name, const QString& caption, const QString& helpKey);

    QPushButton* CmdExit = nullptr;
    QPushButton* CmdHelp = nullptr;

    void CmdExit_Click();
    void CmdHelp_Click();

protected:
    void Form_Load() override;

private:
    PlaceholderForm(const QString& name, const QString& caption, const QString& helpKey);

    QString helpKey_;
};

}  // namespace ms
