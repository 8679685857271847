#pragma once

#include "forms/EntryForm.h"

class QGroupBox;
class QPushButton;

namespace ms {

class TextBox;

// The shop's own details (the one row of uselz): shown, and saved over the row or as the first
// row; never deleted.
class FrmYhzl : public EntryForm
{
    Q_OBJECT

public:
    FrmYhzl();

    QGroupBox* Frame1;
    TextBox* TxtYhmc;
    TextBox* TxtSwdj;
    TextBox* TxtJydz;
    TextBox* TxtTele;
    TextBox* TxtKhyh;
    TextBox* TxtYhzh;
    QPushButton* CmdSave;
    QPushButton* CmdQcls;
    QPushButton* CmdExit;

    // Empties the six boxes and fills them from the stored row.
    void Qpcls();

    void CmdSave_Click();
    void CmdQcls_Click();
    void CmdExit_Click();

protected:
    void Form_Load() override;

private:
    struct Field
    {
        TextBox* box;
        int minimum;
        const char16_t* enterMessage;  // Enter in a short box
        const char16_t* saveMessage;   // Save with a short box
    };
    std::vector<Field> fields_;

    void enterKey(std::size_t field);
};

}  // namespace ms
