#pragma once

#include "core/Currency.h"
#include "forms/EntryForm.h"

#include <QDate>

#include <memory>

class QPushButton;

namespace ms {

class ComboBox;
class DataControl;
class DatePicker;
class FlexGrid;
class ResultGrid;
class TextBox;

// 商品货物非销售出库: goods taken out of stock for any reason but a sale. Only goods with stock on
// hand are offered; each posting checks the stock, appends the movement and lowers the balance,
// together. The grid shows the stock-outs of the last seven months with their cost once a
// carry-forward has valued them.
class FrmSpck : public EntryForm
{
    Q_OBJECT

public:
    FrmSpck();
    ~FrmSpck() override;

    ComboBox* CboSpbm = nullptr;     // goods code
    TextBox* TxtCksl = nullptr;      // quantity issued
    TextBox* TxtQkjs = nullptr;      // description of the case
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdExit = nullptr;
    DatePicker* TxtCksj = nullptr;   // date of the stock-out
    TextBox* TxtSpmc = nullptr;      // goods name, looked up
    FlexGrid* MSFGrid = nullptr;
    DataControl* Data1 = nullptr;    // goods with stock on hand

    short jybl() const { return Jybl; }

    void MsfCls();
    void Qpcls();
    void SrnrJy();

    void CmdSave_Click();
    void CmdQcls_Click();
    void CmdExit_Click();

    // One stock-out as the save posts it.
    struct Posting
    {
        QDate date;
        QString goods;
        QString description;
        Currency quantity;
    };
    enum class Outcome {
        Posted,
        NotInStock,    // no balance row of the goods holds the quantity: nothing written
        NoBalanceRow,  // the balance row was gone when the issue came: nothing written
    };
    // The stock check, the movement and the issue from the balance, in a file opened for it,
    // written together or not at all (a failure raises).
    static Outcome Post(const Posting& posting);

protected:
    void Form_Load() override;

private:
    // Enter in the code box: the name of the goods of that code that has stock, then on to the
    // quantity; refused otherwise, a failure of the file reported where the focus is.
    void codeEntered();
    // Check 8: the goods code and name as the file holds them.
    bool matchesFile();

    std::unique_ptr<ResultGrid> grid_;
};

}  // namespace ms
