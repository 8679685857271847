#pragma once

#include "core/Currency.h"
#include "forms/EntryForm.h"

#include <QDate>
#include <QStringList>

#include <memory>
#include <optional>

class QPushButton;

namespace ms {

class ComboBox;
class DataControl;
class DatePicker;
class FlexGrid;
class ResultGrid;
class TextBox;

// 货物入库登录: goods received into stock, optionally against an open purchase-order line. Each
// save posts one goods item (its movement, its stock balance and the arrival on the order line,
// together) and resets the window; a wrong stock-in is corrected by another with negative
// quantity and amount. An accepted order number restricts the goods and staff lists to that
// order's open lines until the next reset. The grid shows this month's stock-ins.
class FrmHwrk : public EntryForm
{
    Q_OBJECT

public:
    FrmHwrk();
    ~FrmHwrk() override;

    DatePicker* TxtRksj = nullptr;   // stock-in date
    ComboBox* CboDdhm = nullptr;     // purchase-order number, optional
    ComboBox* CboHwbm = nullptr;     // goods code
    ComboBox* CboJbbm = nullptr;     // staff code
    TextBox* TxtRksl = nullptr;      // quantity
    TextBox* TxtRkje = nullptr;      // purchase amount
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdHelp = nullptr;
    QPushButton* CmdExit = nullptr;
    TextBox* TxtJbxm = nullptr;      // staff name, looked up
    FlexGrid* MSFGrid = nullptr;
    TextBox* TxtHWmc = nullptr;      // goods name, looked up
    TextBox* TxtSply = nullptr;      // source text of the stock-in
    DataControl* Data1 = nullptr;    // goods codes
    DataControl* Data2 = nullptr;    // staff codes
    DataControl* Data3 = nullptr;    // open purchase-order numbers

    short jybl() const { return Jybl; }

    void MsfgridCls();
    // Reset; after a stock-in, its lists read only what it wrote.
    void Qpcls(const std::optional<QStringList>& written = std::nullopt);
    void TcNr();
    void SrnrJy();

    void CmdSave_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void CmdExit_Click();

    // One stock-in as the save posts it.
    struct Posting
    {
        QDate date;
        QString order;  // empty for none
        QString goods;
        QString staff;
        QString source;
        Currency quantity;
        Currency amount;
    };
    // The movement, the receipt into the balance and, with an order number, the arrival on its
    // line: written together, in a file opened for it, or not at all (the failure raises).
    static void Post(const Posting& posting);

protected:
    void Form_Load() override;

private:
    // Enter in the order-number, goods-code and staff-code boxes.
    void orderEntered();
    // The name of the code in `codeBox` into `nameBox` when the file has it; true unless the file
    // failed (reported).
    bool lookUpName(QWidget* codeBox, QWidget* nameBox, const QString& statement);
    // Checks 12 to 14: the order line, the goods and the staff as the file holds them.
    bool matchesFile();

    std::unique_ptr<ResultGrid> grid_;
};

}  // namespace ms
