// The pieces of the entry-window pattern that the person windows do not use themselves: the
// delete of a record by its key, a check shown under the application title, and the last box
// of a chain that swallows the blank.

#include "forms/EntryForm.h"
#include "members/PersonWindowEnv.h"
#include "support/Ui.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ms;
using namespace ms::test;

namespace {

// A minimal entry window that re-exports the protected record and check helpers of EntryForm. Its
// three widgets are stacked in creation order, and Enter in Remarks moves on to Save while blanks
// are swallowed.
class PatternForm : public EntryForm
{
public:
    PatternForm() : EntryForm(QStringLiteral("PatternForm"), Frame::TopLevel)
    {
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{Code = new TextBox(this), Remarks = new QPlainTextEdit(this),
                                                          Save = new QPushButton(QStringLiteral("保存"), this)})
            layout->addWidget(w);
        enterToButton(Remarks, Save, Blank::Swallow);
    }
    using EntryForm::addRecord;
    using EntryForm::inputCheck;
    using EntryForm::removeRecord;

    // The key names a table and a column, and takes the code box's current text as its one value.
    // Changing Code between calls changes which record the helpers act on.
    RecordKey key() const { return {QStringLiteral("xs00"), QStringLiteral("xsbmi"), {Text(Code)}}; }
    short jybl() const { return Jybl; }

    TextBox* Code;
    QPlainTextEdit* Remarks;
    QPushButton* Save;
};

class EntryPattern : public PersonWindowEnv
{
protected:
    // The form is loaded through a member initialiser, so each test gets it once the fixture is
    // built.
    PatternForm* p = Form::load<PatternForm>();
};

}  // namespace

TEST_F(EntryPattern, RemoveDeletesTheRecordOfItsKeyOrShowsTheNotice)
{
    const auto fill = [](dao::Recordset& rs) {
        const dao::Params row = {"S0001", "郑一", "ZY", "男", QDate(1990, 1, 1), "110101199001010011", "北京市东城区",
                                 "13800001111", " ", QDate(2020, 1, 1), " ", "1"};
        for (size_t i = 0; i < row.size(); ++i)
            rs.setValue(int(i), row[i]);
    };
    SetText(p->Code, "s0001");
    // The first add writes the row. The second add, with the same key, fails, shows its prompt and
    // leaves a single row and no saved query behind.
    EXPECT_TRUE(p->addRecord(p->key(), {QStringLiteral("有了"), p->Save}, fill));
    EXPECT_FALSE(p->addRecord(p->key(), {QStringLiteral("有了"), p->Save}, fill));
    EXPECT_EQ(boxes.last().prompt, "有了");
    EXPECT_EQ(rows("xs00"), 1);
    EXPECT_TRUE(open().queryDefNames().isEmpty());

    EXPECT_TRUE(p->removeRecord(p->key(), {QStringLiteral("没有"), p->Save}));
    EXPECT_EQ(rows("xs00"), 0);
    boxes.clear();
    // A second remove finds no record. It shows exactly one box with the given prompt and an empty
    // title, and sends focus to the button paired with that prompt.
    EXPECT_FALSE(p->removeRecord(p->key(), {QStringLiteral("没有"), p->Save}));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "没有");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(p->focusWidget(), p->Save);
}

TEST_F(EntryPattern, ACheckCanShowTheApplicationTitleAndTheFlagFollowsTheCheck)
{
    bool normalised = false, done = false;
    const std::vector<EntryCheck> checks = {
        {[] { return true; }, QStringLiteral("请输入经办人员编码"), p->Code, Selection::all(), 0, true},
    };
    // A condition that returns true counts as a failed check. The normalising step has run and the
    // done step has not, jybl is 1, and the box carries the application title because the check's
    // last field is true.
    EXPECT_FALSE(p->inputCheck([&] { normalised = true; }, checks, [&] { done = true; }));
    EXPECT_TRUE(normalised);
    EXPECT_FALSE(done);
    EXPECT_EQ(p->jybl(), 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().style, 0);
    EXPECT_EQ(boxes.last().title, AppTitle());

    // A silent check whose condition is false passes, so done runs and jybl goes back to 0. An
    // empty normalising step is accepted.
    EXPECT_TRUE(p->inputCheck({}, {EntryCheck::silent([] { return false; })}, [&] { done = true; }));
    EXPECT_TRUE(done);
    EXPECT_EQ(p->jybl(), 0);
}

TEST_F(EntryPattern, TheLastBoxCanSwallowTheBlankToo)
{
    // A lone blank is swallowed and Enter moves to Save. Once there is text, inner blanks are
    // still dropped, and Enter adds a line break, as "ab\r\n" shows.
    typeText(p->Remarks, " ");
    pressEnter(p->Remarks);
    EXPECT_EQ(Text(p->Remarks), "");
    EXPECT_EQ(p->focusWidget(), p->Save);
    typeText(p->Remarks, "a b");
    pressEnter(p->Remarks);
    EXPECT_EQ(Text(p->Remarks), "ab\r\n");
}
