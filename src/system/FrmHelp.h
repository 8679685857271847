#pragma once

#include "forms/Form.h"

class QPlainTextEdit;

namespace ms {

// The help window: the fixed text of the key in Moduqarnix::HelpKey. Closing it by its close box
// enables the window that set the key again and empties the key.
class FrmHelp : public Form
{
    Q_OBJECT

public:
    FrmHelp();

    // The help text of a key, empty for a key that has none.
    static QString helpText(const QString& key);
    // The window a key belongs to (the one enabled again when the help closes), empty for none.
    static QString helpWindow(const QString& key);

    void DisHelp();

    QPlainTextEdit* TxtHelp;

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;
};

}  // namespace ms
