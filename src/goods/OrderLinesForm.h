#pragma once

#include "forms/EntryForm.h"
#include "goods/OrderLine.h"
#include "widgets/MemoBox.h"

#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace ms {


class ComboBox;
class DataControl;
class ResultGrid;
class DatePicker;
class FlexGrid;
class TextBox;

// The entry window for the lines of one kind of order (OrderLine): order number, order date,
// quantity, staff and goods with their names looked up, the counter-party, remarks, and Save,
// Edit and Delete by (order number, goods code); below, a grid of the recent lines of the kind,
// or of the lines of the order number typed. The purchase window (supplier) and the pre-sale
// window (member) are this window with their own kind, texts, counter-party and Enter chain.
class OrderLinesForm : public EntryForm
{
    Q_OBJECT

public:
    TextBox* TxtDdhm = nullptr;         // order number
    DatePicker* TxtDhsj = nullptr;      // order date
    TextBox* TxtDgsl = nullptr;         // quantity ordered
    ComboBox* CboJbbm = nullptr;        // staff code
    TextBox* TxtJbxm = nullptr;         // staff name, looked up
    ComboBox* CboHwbm = nullptr;        // goods code
    TextBox* TxtHWmc = nullptr;         // goods name, looked up
    MemoBox* TxtBcsm = nullptr;  // remarks
    FlexGrid* MSFGrid = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdHelp = nullptr;
    QPushButton* CmdExit = nullptr;
    DataControl* Data1 = nullptr;  // goods
    DataControl* Data2 = nullptr;  // active staff
    DataControl* Data3 = nullptr;  // the counter-party's list

    short jybl() const { return Jybl; }
    // The kind of the lines this window keeps (OrderLine::Purchase or OrderLine::PreSale).
    QString kind() const { return params_.kind; }

    void Qpcls();
    // The recent lines of the kind; the lines of the typed order number.
    void MsfgridCls();
    void MsfgridAdd();
    // The name looked up for the code; Jybl 0 when found.
    void HwmcAdd();
    void JbxmAdd();
    void SrnrJy();

    void CmdSave_Click();
    void CmdEdit_Click();
    void CmdDele_Click();
    void MSFGrid_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void CmdExit_Click();

protected:
    // What tells the two windows apart, apart from the counter-party.
    struct Params
    {
        QString caption;
        QString kind;
        QString helpKey;
        // The grid's six columns: order number, counter-party, goods code and name, order date
        // and quantity (the last one right-aligned).
        std::array<QString, 6> gridHeaders;
        std::array<int, 6> gridWidths;
        QString gridToolTip;
        int recentMonths;        // how far back the recent grid reaches
        QString recentOrder;     // its order
        bool keepGridWhenNoneRecent;  // a recent grid that finds nothing keeps what it showed
        // Whether the input check itself tests that codes and names belong together (then for
        // Delete too); otherwise only Save and Edit test it.
        bool codesInInputCheck;
        QString missingForDelete;  // Delete of a pair not on file
        QString partyListSource;   // Data3
        QString partyListField;
        QString partyListTable;    // the table whose rows it lists
        bool songButtons;          // the buttons take the boxes' font too
    };
    // A label and its box, for the rows of inputs above the remarks.
    struct Field
    {
        QString label;
        QWidget* box;
    };

    OrderLinesForm(const QString& objectName, Params params);
    ~OrderLinesForm() override;

    // Lays out the rows of inputs, the remarks, the buttons and the grid, with the tab order of
    // the inputs; the window calls it once its own boxes exist.
    void setUp(const std::vector<std::vector<Field>>& rows, const std::vector<QWidget*>& tabOrder);

    // The steps of the Enter chain, each going on to `next` selected when it passes.
    EnterStep orderStep(QWidget* next, Selection nextSelection);
    EnterStep dateStep();
    EnterStep quantityStep(QWidget* next);
    EnterStep staffStep(QWidget* next);
    // A goods code too short leaves the box selected as `whenShort` says.
    EnterStep goodsStep(QWidget* next, Selection whenShort);

    // The name of the code in `codeBox` through the statement (one parameter, the trimmed code)
    // into `nameBox` (trimmed where asked); not found: the message and the code box selected.
    // Jybl is 1 until found. Reports its own failures; true when found.
    bool lookUpName(QWidget* codeBox, QWidget* nameBox, const QString& statement, const QString& notFound,
                    bool trimName);

    // The counter-party: its code or text box (trimmed by the input check), what goes into khmc,
    // its input check, and what a grid click puts back from the grid's text.
    virtual ComboBox* partyBox() const = 0;
    // The box that shows the counter-party's name, when it has one; emptied by the reset.
    virtual QWidget* partyNameBox() const { return nullptr; }
    virtual QString party() const = 0;
    virtual EntryCheck partyCheck() = 0;
    virtual void partyFromGrid(const QString& text) = 0;
    // Whether the counter-party in the boxes is one the file knows, tested with the codes before
    // a write (reports its own failure); any by default.
    virtual bool partyMatches(dao::Database& db) { return true; }
    // Delete refused because movements carry the line's order number and goods code.
    virtual void deleteRefusedForMovements() = 0;

    void Form_Load() override;

private:
    // Save and Edit: the codes against their names when the input check has not tested them, and
    // the quantity as Enter tests it. Reports the first failure; Jybl 1 then.
    bool readyToWrite();
    // Goods code and name, staff code and name (any status) and the counter-party as the file
    // holds them. Reports the first mismatch with its box selected.
    bool codesMatchNames();
    std::vector<EntryCheck> quantityChecks();
    // Delete: movements that carry the order number and goods code keep the line.
    bool movementsKeep(dao::Database& db);
    // Edit and Delete leave a line of the other kind alone.
    EntryForm::NotOwned otherKind(const QString& message) const;
    OrderLine::Entry entry() const;
    RecordKey key() const;
    // After a write: the window reset, the grid showing only what the refresh finds.
    void afterWrite();
    // Reset; after a write, its lists read only what the write changed.
    void reset(const std::optional<QStringList>& written);
    QString cell(int row, int col) const;

    Params params_;
    // The recent lines and the lines of one order: the same columns, quantities written apart.
    std::unique_ptr<ResultGrid> recent_;
    std::unique_ptr<ResultGrid> orderLines_;
};

}  // namespace ms
