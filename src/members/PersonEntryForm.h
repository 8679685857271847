#pragma once

#include "forms/DataControl.h"
#include "forms/EntryForm.h"
#include "widgets/MemoBox.h"

#include <QDate>

#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ms {


class ComboBox;
class DatePicker;
class ListBox;
class MailLink;
class TextBox;

// The entry window for people (members, sales staff): code, name, short name, sex, two dates,
// telephone, ID number, e-mail link, address and remarks, the list of active names, and Save,
// Edit and Cancel/Restore by the code. People are never deleted: the third button cancels
// (status "2") or restores (status "1"). The member and the staff window state their table,
// their extra inputs and checks, their texts and the few places where they differ.
class PersonEntryForm : public EntryForm
{
    Q_OBJECT

public:
    ComboBox* CboHybm = nullptr;      // code; its list is filled by the name look-up only
    TextBox* TxtKhmc = nullptr;       // name
    TextBox* TxtHyjc = nullptr;       // short name, stored upper-cased
    ComboBox* CboKhxb = nullptr;      // sex
    DatePicker* TxtHysr = nullptr;    // birthday
    DatePicker* TxtRhsj = nullptr;    // date joined
    TextBox* TxtTele = nullptr;
    TextBox* TxtSfhm = nullptr;       // ID number
    TextBox* TxtMail = nullptr;
    TextBox* TxtKhdz = nullptr;       // address
    MemoBox* TxtBcsm = nullptr;  // remarks
    QLabel* LabHymc = nullptr;        // heading of the name list
    ListBox* LisHymc = nullptr;       // the active names
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDele = nullptr;   // cancel or restore, by its caption
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdExit = nullptr;
    QPushButton* CmdHelp = nullptr;
    DataControl* Data1 = nullptr;

    short jybl() const { return Jybl; }
    MailLink* mailLink() const { return mailLink_; }

    void Qpcls();
    void SrnrJy();
    // Enter in the code box with a code long enough.
    void LookUpByCode();
    void LisHymc_Click();
    void CmdSave_Click();
    void CmdEdit_Click();
    void CmdDele_Click();
    void CmdQcls_Click();
    void CmdExit_Click();
    void CmdHelp_Click();
    void TxtMail_GotFocus();
    void TxtMail_MouseMove();
    void TxtMail_MouseDown();
    void Form_MouseMove();

protected:
    // Where the people are kept.
    struct PersonTable
    {
        QString table;
        QString index;
        int statusColumn;
        QString listStatement;  // the names of the active people, in name order
        QString listField;
        QString nameStatement;  // every column of the people of one name (a parameter)
    };
    // What the window says.
    struct PersonTexts
    {
        QString caption;
        QString listHeading;
        QString listToolTip;
        QString codeToolTip;
        QString codeTooShort;      // Enter in the code box
        QString alreadyStored;     // Save of a code on file
        QString missingForEdit;    // Edit of a code not on file
        QString missingForCancel;  // Cancel/Restore of a code not on file
        QString helpKey;
    };
    // One input in tab order: its label, its box and the column it shows and fills.
    struct Input
    {
        QString label;
        QWidget* box;
        int column;
        FieldBinding::Kind kind = FieldBinding::Kind::Text;
    };

    PersonEntryForm(const QString& objectName, PersonTable table, PersonTexts texts);

    // Lays the inputs out in tab order and wires the common keys and handlers. The window calls
    // it at the end of its constructor, with its own inputs among the common ones.
    void setUp(std::vector<Input> inputs);
    // The input after `box` in tab order.
    QWidget* nextAfter(QWidget* box) const;

    // The window's own checks, between the telephone's and the e-mail's.
    virtual std::vector<EntryCheck> ownChecks() = 0;
    // Optional texts that are stored as one blank when empty (the remarks always are).
    virtual std::vector<QWidget*> blankWhenEmpty() { return {}; }
    virtual QDate resetBirthday() const = 0;
    // After a name look-up that found several people, their codes listed in the code box.
    virtual void severalShown() {}
    // After a name look-up that found one person, with that person's status.
    virtual void oneShown(const QString& status) {}
    // Rows a new person gets beside the record, written in the same file and kept only together
    // with it; none unless the window says.
    virtual std::function<void(dao::Database&)> alongsideNew(const QString& code) { return {}; }

    // The cancel button's caption for a status read from the file.
    void setCancelCaption(const QString& status);

    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

private:
    // Every input but the code, bound to its column; the short name as stored or upper-cased.
    std::vector<FieldBinding> dataFields(bool upperShortName) const;
    // Empties every text input but the code, refills the sex list and sets the dates.
    void emptyInputs(const QDate& birthday);
    RecordKey key() const;
    // Reset after a write of the window's own: the list takes the one row the write changed.
    void resetAfterWrite(const DataControl::RowChange& change);
    // The name the list shows for the record (with its values as they are being written), none
    // when the list leaves it out.
    std::optional<QString> listedName(const dao::Recordset& rs) const;
    int nameColumn() const;

    PersonTable table_;
    PersonTexts texts_;
    std::vector<Input> inputs_;
    MailLink* mailLink_ = nullptr;
};

}  // namespace ms
