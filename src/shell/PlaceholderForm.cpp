/*
 * Builds a working window that holds only an exit button and, when it is given a help key, a help
 * button. open reuses a loaded window of the same name or builds one and finishes its load, then
 * shows it. Form_Load places it in the main window and restores the arrow pointer. The exit button
 * unloads it and restores the menus; the help button passes the stored key to the shared help
 * protocol.
 */
#include "shell/PlaceholderForm.h"

#include "platform/Controls.h"
#include "platform/Events.h"
#include "platform/PlaceForm.h"
#include "shell/Moduqarnix.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace ms {

PlaceholderForm* PlaceholderForm::open(const QString& name, const QString& caption,
                                       const QString& helpKey)
{
    // A window already loaded under this name is shown again and not rebuilt, so its caption and
    // help key stay as they were first given.
    auto* form = static_cast<PlaceholderForm*>(loadedForm(name));
    if (!form) {
        form = new PlaceholderForm(name, caption, helpKey);
        form->finishLoad(typeid(PlaceholderForm));
    }
    form->showForm();
    return form;
}

PlaceholderForm::PlaceholderForm(const QString& name, const QString& caption, const QString& helpKey)
    : Form(name, Frame::Child), helpKey_(helpKey)
{
    setCaption(caption);
    auto* layout = new QHBoxLayout(this);
    layout->addStretch();
    if (!helpKey.isEmpty()) {
        CmdHelp = MakeButton(this, "CmdHelp", QStringLiteral("操作帮助(&H)"));
        layout->addWidget(CmdHelp);
        onClick(CmdHelp, [this] { CmdHelp_Click(); });
    }
    CmdExit = MakeButton(this, "CmdExit", QStringLiteral("退出(&T)"));
    layout->addWidget(CmdExit);
    onClick(CmdExit, [this] { CmdExit_Click(); });
    setClientSizeTwips(6000, 1500);
}

void PlaceholderForm::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    SetPointer(Pointer::Arrow);
}

void PlaceholderForm::CmdExit_Click()
{
    DoEvents();
    Unload();
    DoEvents();
    // Comes after Unload to undo the MenuLock that OpenWindow applied when the window was opened.
    Moduqarnix::MenuByLevel();
}

void PlaceholderForm::CmdHelp_Click() { Moduqarnix::ShowHelp(this, helpKey_); }

}  // namespace ms
