#include "core/Values.h"
#include "members/FrmHyzl.h"
#include "members/FrmXszl.h"
#include "members/PersonWindowEnv.h"
#include "support/Ui.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>

using namespace ms;
using namespace ms::test;

namespace {

// The member window and the staff window: where each keeps a person and the two dates.
struct PersonWindow
{
    const char* item;
    const char* table;
    const char* index;
    int birthday, joined;  // the columns of the two dates
    QDate resetBirthday;
};
const PersonWindow Members{"ZldlKh", "kh00", "khbmi", 4, 10, QDate(1996, 12, 14)};
const PersonWindow Staff{"ZldlYw", "xs00", "xsbmi", 4, 9, QDate(2006, 12, 14)};

void PrintTo(const PersonWindow& window, std::ostream* os) { *os << window.item; }

// A birthday and a join date typed into the window's boxes as the shop types them, key by key, and
// what the window keeps of them.
class TypedDates : public PersonWindowEnv, public ::testing::WithParamInterface<PersonWindow>
{
protected:
    void SetUp() override
    {
        if (members())
            f = openFromMenu<FrmHyzl>(GetParam().item);
        else
            f = openFromMenu<FrmXszl>(GetParam().item);
        ASSERT_NE(f, nullptr);
    }

    bool members() const { return QByteArray(GetParam().table) == "kh00"; }

    // Every box but the dates, as the input check passes it.
    void typePerson(const QString& code)
    {
        click(f->CmdQcls);
        retype(f->CboHybm, code);
        retype(f->TxtKhmc, "张三");
        retype(f->TxtHyjc, "zs");
        f->CboKhxb->SetListIndex(0);
        retype(f->TxtTele, "01087654321");
        retype(f->TxtSfhm, "110101199005060011");
        SetText(f->TxtMail, QString());
        retype(f->TxtKhdz, "北京市东城区");
        if (members()) {
            retype(static_cast<FrmHyzl*>(f)->TxtYzbm, "100010");
            retype(static_cast<FrmHyzl*>(f)->TxtWork, "东城商店");
        }
    }

    // Tab from the sex list into the birthday, its keys, Tab into the join date, its keys, Tab on.
    void typeDates(const char* birthday, const char* joined)
    {
        SetFocus(f->CboKhxb);
        QTest::keyClick(focused(), Qt::Key_Tab);
        ASSERT_EQ(focused(), f->TxtHysr);
        QTest::keyClicks(focused(), QString::fromLatin1(birthday));
        QTest::keyClick(focused(), Qt::Key_Tab);
        ASSERT_EQ(focused(), f->TxtRhsj);
        QTest::keyClicks(focused(), QString::fromLatin1(joined));
        QTest::keyClick(focused(), Qt::Key_Tab);
    }

    QStringList stored(const QString& code)
    {
        const QStringList row =
            texts(QString::fromLatin1(GetParam().table), QString::fromLatin1(GetParam().index), code);
        return {row.value(GetParam().birthday), row.value(GetParam().joined)};
    }

    PersonEntryForm* f = nullptr;
};

}  // namespace

// A year before 100 is kept as typed, four digits or fewer ("0050", "50", "099", "1"), the box
// never putting another year in its place; a year of noughts is refused with the box's message and
// the box keeps the date it held. The two dates are saved as the boxes show them.
TEST_P(TypedDates, AYearIsKeptAsTypedOrRefusedWithTheBoxsMessage)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    const struct
    {
        const char* birthday;
        const char* joined;
        QStringList stored;  // birthday, join date
        int refusals;  // how often the box said "日期输入错误"
    } cases[] = {
        {"0050-5-5", "0099-1-1", {"0050-05-05", "0099-01-01"}, 0},
        {"0099-12-31", "0001-01-01", {"0099-12-31", "0001-01-01"}, 0},
        {"0099/1/1", "00500101", {"0099-01-01", "0050-01-01"}, 0},
        {"50-5-5", "099-1-1", {"0050-05-05", "0099-01-01"}, 0},
        {"1-1-1", "99.12.31", {"0001-01-01", "0099-12-31"}, 0},
        {"1990-5-6", "2026-12-1", {"1990-05-06", "2026-12-01"}, 0},
        // Refused at the separator, or at the fourth nought, and typed again.
        {"0-1990-5-6", "00002026-12-1", {"1990-05-06", "2026-12-01"}, 2},
        // Refused, and the focus taken on: the dates the boxes held.
        {"0-", "000.", {Format(GetParam().resetBirthday, u"yyyy-mm-dd"), "2026-12-14"}, 2},
        // A digit that makes no month or day is refused, never dropped, and the part typed again.
        {"2025-135-5", "2024-2-3029", {"2025-05-05", "2024-02-29"}, 2},
        {"2025-2-2928", "2025-4-3130", {"2025-02-28", "2025-04-30"}, 2},
        {"2025-0-1-9", "2025-12-0031", {"2025-01-09", "2025-12-31"}, 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.birthday) + " " + c.joined);
        const QString code = QStringLiteral("P%1").arg(++n, 4, 10, QLatin1Char('0'));
        typePerson(code);
        boxes.clear();
        typeDates(c.birthday, c.joined);
        ASSERT_EQ(boxes.count(), c.refusals);
        for (const MsgBoxCall& box : boxes.calls()) {
            EXPECT_EQ(box.prompt, QStringLiteral("日期输入错误"));
            EXPECT_EQ(box.style, 64);
            EXPECT_EQ(box.title, QString());
        }
        EXPECT_EQ(QStringList({f->TxtHysr->text(), f->TxtRhsj->text()}), c.stored);
        boxes.clear();
        clickYes(f->CmdSave);
        ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
        EXPECT_EQ(stored(code), c.stored);
    }
}

// The refusal leaves the part lit in the box that has the focus, so that the next keys type it
// again; a short year left by the focus is the year typed. A part that makes no date is refused
// as the focus leaves it and at Enter too.
TEST_P(TypedDates, ARefusedYearIsLitToBeTypedAgain)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    typePerson(QStringLiteral("P0001"));
    SetFocus(f->CboKhxb);
    QTest::keyClick(focused(), Qt::Key_Tab);
    boxes.clear();
    QTest::keyClicks(f->TxtHysr, QStringLiteral("00/"));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(focused(), f->TxtHysr);
    EXPECT_EQ(f->TxtHysr->Value(), GetParam().resetBirthday);
    EXPECT_EQ(f->TxtHysr->findChild<QLineEdit*>()->selectedText(), QString::number(GetParam().resetBirthday.year()));

    boxes.clear();
    QTest::keyClicks(f->TxtHysr, QStringLiteral("50"));
    QTest::keyClick(f->TxtHysr, Qt::Key_Tab);
    EXPECT_EQ(f->TxtHysr->Value(), QDate(50, GetParam().resetBirthday.month(), GetParam().resetBirthday.day()));
    EXPECT_EQ(focused(), f->TxtRhsj);
    EXPECT_TRUE(boxes.empty());

    // A part the focus leaves making no date: said once the focus has moved, and typed again.
    for (const char* typed : {"0", "2025-12-0"}) {
        SCOPED_TRACE(typed);
        SetFocus(f->TxtRhsj);
        f->TxtRhsj->SetValue(QDate(2026, 12, 14));
        boxes.clear();
        QTest::keyClicks(f->TxtRhsj, QString::fromLatin1(typed));
        QTest::keyClick(f->TxtRhsj, Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("日期输入错误"));
        EXPECT_EQ(focused(), f->TxtRhsj);
        EXPECT_EQ(f->TxtRhsj->findChild<QLineEdit*>()->selectedText(),
                  QString::fromLatin1(std::strlen(typed) == 1 ? "2026" : "14"));
    }
    QTest::keyClicks(f->TxtRhsj, QStringLiteral("5"));
    QTest::keyClick(f->TxtRhsj, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->TxtRhsj->Value(), QDate(2025, 12, 5));
    EXPECT_EQ(boxes.count(), 1);

    // Enter on such a part goes no further than the box: the window does not move on.
    SetFocus(f->TxtHysr);
    boxes.clear();
    QTest::keyClicks(f->TxtHysr, QStringLiteral("2025-12-0"));
    QTest::keyClick(f->TxtHysr, Qt::Key_Return);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(focused(), f->TxtHysr);
    QTest::keyClicks(f->TxtHysr, QStringLiteral("7"));
    QTest::keyClick(f->TxtHysr, Qt::Key_Return);
    EXPECT_EQ(f->TxtHysr->Value(), QDate(2025, 12, 7));
    EXPECT_NE(focused(), f->TxtHysr);
    EXPECT_EQ(boxes.count(), 1);
}

// 保存(B) pressed by its key from a date box: on a part that makes no date the key is refused and
// nothing is saved; on a year still being typed the date saved is the one typed.
TEST_P(TypedDates, TheSaveKeyTakesTheDateAsTypedOrIsRefused)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    typePerson(QStringLiteral("P0001"));
    SetFocus(f->TxtRhsj);
    boxes.clear();
    QTest::keyClicks(f->TxtRhsj, QStringLiteral("2025-12-0"));
    pressAlt(Qt::Key_B);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 2000));
    QTest::qWait(50);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("日期输入错误"));
    EXPECT_TRUE(stored(QStringLiteral("P0001")).join(QString()).isEmpty());
    EXPECT_EQ(focused(), f->TxtRhsj);

    SetFocus(f->TxtHysr);
    SetFocus(f->TxtRhsj);
    QTest::keyClicks(f->TxtRhsj, QStringLiteral("50"));
    boxes.clear();
    boxes.answer({mb::Yes});
    pressAlt(Qt::Key_B);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 2000));
    QTest::qWait(50);
    ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("确认保存吗？"));
    EXPECT_EQ(stored(QStringLiteral("P0001")).value(1), QStringLiteral("0050-12-14"));
}

// A person stored with days before the year 100, as an earlier build's import stored them, is
// looked up by code and by name with those days in the boxes, and saved again by Edit unchanged.
TEST_P(TypedDates, StoredDaysBeforeTheYear100AreShownAndKept)
{
    const QDate birthday(50, 1, 1), joined(99, 12, 31);
    if (members())
        insertRow(QStringLiteral("kh00"), {"M0050", "古一", "GY", "男", birthday, "110101195001010011", " ",
                                           "北京市东城区", "01012345678", " ", joined, "100010", " ", "1"});
    else
        insertRow(QStringLiteral("xs00"), {"M0050", "古一", "GY", "男", birthday, "110101195001010011", "北京市东城区",
                                           "13900000050", " ", joined, " ", "1"});
    click(f->CmdQcls);
    boxes.clear();
    retype(f->CboHybm, "M0050");
    pressEnter(f->CboHybm);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(f->TxtHysr->text(), QStringLiteral("0050-01-01"));
    EXPECT_EQ(f->TxtRhsj->text(), QStringLiteral("0099-12-31"));
    clickYes(f->CmdEdit);
    ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
    EXPECT_EQ(stored(QStringLiteral("M0050")), QStringList({"0050-01-01", "0099-12-31"}));

    boxes.clear();
    clickName(QStringLiteral("古一"));
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(f->TxtHysr->Value(), birthday);
    EXPECT_EQ(f->TxtRhsj->Value(), joined);
}

INSTANTIATE_TEST_SUITE_P(, TypedDates, ::testing::Values(Members, Staff), [](const auto& info) {
    return std::string(info.param.table == Members.table ? "Members" : "Staff");
});
