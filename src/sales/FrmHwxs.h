#pragma once

#include "core/Currency.h"
#include "forms/EntryForm.h"

#include <QStringList>

#include <optional>

class QLabel;
class QGroupBox;
class QPushButton;

namespace ms {

class ComboBox;
class DataControl;
class DatePicker;
class FlexGrid;
class TextBox;

// 货物销售: a member's sale at the counter. The bill is built line by line in the grid, each line
// checked against the member, the staff, the goods, an open pre-sale line and the stock on hand;
// the total is split between the member's funds and cash; the posting writes the whole bill at
// once and may print the sales list.
class FrmHwxs : public EntryForm
{
    Q_OBJECT

public:
    FrmHwxs();

    DatePicker* TxtGhsj = nullptr;  // sale date
    ComboBox* CboDdhm = nullptr;    // pre-sale order number, optional
    ComboBox* CboHybm = nullptr;    // member code
    ComboBox* CboHwbm = nullptr;    // goods code
    ComboBox* CboJbbm = nullptr;    // staff code
    TextBox* TxtXsdj = nullptr;     // unit price
    TextBox* TxtXssl = nullptr;     // quantity
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdExit = nullptr;
    QPushButton* CmdLxdl = nullptr;
    TextBox* TxtXslj = nullptr;     // bill total
    QPushButton* CmdHelp = nullptr;
    QPushButton* CmdLsxf = nullptr;
    TextBox* TxtKhds = nullptr;     // the member's points with this bill
    FlexGrid* MSFGrid = nullptr;
    TextBox* TxtHymc = nullptr;     // member name, looked up
    TextBox* TxtHWmc = nullptr;     // goods name, looked up
    TextBox* TxtJbxm = nullptr;     // staff name, looked up
    QGroupBox* Frame1 = nullptr;
    QLabel* LabZjjy = nullptr;      // funds before the bill
    QLabel* LabZcjy = nullptr;      // funds left after the bill
    QLabel* LabZjbx = nullptr;      // cash to add
    DataControl* Data1 = nullptr;   // active members
    DataControl* Data2 = nullptr;   // open pre-sale order numbers
    DataControl* Data3 = nullptr;   // goods codes
    DataControl* Data4 = nullptr;   // staff codes

    // A bill holds at most this many lines.
    static constexpr int MaxLines = 21;

    short jybl() const { return Jybl; }

    // Reset; after a posted bill, its lists read only what the bill wrote.
    void Qpcls(const std::optional<QStringList>& written = std::nullopt);
    void TcHymc();
    void TcNr();
    void SrnrJy();
    void MsfGdAd(Currency quantity);

    void MSFGrid_Click();
    void CmdSave_Click();
    void CmdQcls_Click();
    void CmdExit_Click();
    void CmdHelp_Click();
    void CmdLxdl_Click();
    void CmdLsxf_Click();

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

private:
    void orderEntered();
    void memberEntered();
    void priceEntered();
    void quantityEntered();
    // The name (and for goods the price) of a code on file; false when the file failed (reported).
    bool lookUp(QWidget* codeBox, const QString& statement, const std::function<void(const dao::Recordset&)>& show);
    bool billFull();
    void setSplit();
    void resetLists();
    // While the posting runs, the window's own handlers do nothing.
    bool busy() const;

    // The member code the look-up found; the posting refuses a code changed since.
    QString foundCode;
};

}  // namespace ms
