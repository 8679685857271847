#pragma once

#include "forms/EntryForm.h"
#include "widgets/MemoBox.h"

#include <vector>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace ms {

class ComboBox;
class TextBox;

// Goods master data: enter a new goods item (price and points 0), show one by its code, change
// its descriptive data, delete one that no movement refers to. Price and points are only shown
// here; FrmHwds sets them.
class FrmSpqk : public EntryForm
{
    Q_OBJECT

public:
    FrmSpqk();

    QGroupBox* Frame1 = nullptr;
    TextBox* TxtHwbm = nullptr;        // code
    TextBox* TxtHWmc = nullptr;        // name
    ComboBox* CboHwlb = nullptr;       // category: any text, the stored ones listed
    TextBox* TxtHwgg = nullptr;        // size or grade (规格)
    TextBox* TxtHwcd = nullptr;        // place of origin
    TextBox* TxtJldw = nullptr;        // unit of measure
    MemoBox* TxtHwyt = nullptr;  // use of the goods
    TextBox* TxtHwsj = nullptr;        // list price, shown only
    TextBox* TxtHwds = nullptr;        // points per unit, shown only
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdHelp = nullptr;
    QPushButton* Command1 = nullptr;   // exit

    short jybl() const { return Jybl; }

    void Qpcls();
    void SrnrJy();
    void CmdSave_Click();
    void CmdEdit_Click();
    void CmdDele_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void Command1_Click();

    // Empties the box and lists the categories stored in hw00, each once, in text order (through
    // the saved query "000"); ends with the normal pointer. Raises the file's errors.
    static void FillCategories(ComboBox* box);

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

private:
    // Enter in the code box with a code long enough.
    void lookUp();
    // The descriptive columns, as Save and Edit write them.
    std::vector<FieldBinding> dataFields() const;
    RecordKey key() const;
};

}  // namespace ms
