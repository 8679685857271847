/*
 * Runs SaleChecks and SalePosting against a seeded database: members in kh00 with points in kh02
 * and fund rows in kh03, staff in xs00, goods in hw00 with balances in hw02, and pre-sale orders
 * in hw04. Checks come in two stages, CheckTexts on the typed line and date and then CheckFile on
 * the database, and the tests take the first refusal of either. Post takes a whole Bill. It either
 * writes every row (hw01 inserts, hw02, hw04 and kh02 updates, a kh03 row) or refuses with an
 * outcome or error and writes none. The saved query names left behind are compared, and
 * PurgeQueryDefs clears them first.
 */
#include "sales/SaleChecks.h"
#include "sales/SalePosting.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"
#include "support/DbFixture.h"
#include "support/RawSql.h"
#include "support/TableTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using ms::Currency;
using ms::SaleChecks;
using ms::SalePosting;
using ms::test::TableTexts;

namespace {

Currency C(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

class SaleFileTest : public ms::test::DbFixture
{
protected:
    // M0001 and M0002 share a name and M0003 has khzt "2". M0001's fund rows come to 150 − 50 =
    // 100 and M0003's to 10 − 130 = −120, which the look-up reports.
    SaleFileTest() : db(open())
    {
        const QDate jan(2024, 1, 1);
        for (const auto& [code, name, state] : {std::tuple{"M0001", "张三", "1"}, {"M0002", "张三", "1"},
                                                 {"M0003", "李四", "2"}, {"M0004", "王五", "1"}})
            put("insert into kh00 (khbm,khmc,khzt) values (?,?,?)", {u8(code), u8(name), u8(state)});
        put("insert into kh02 (khbm,dslj) values (?,?)", {u8("M0001"), C("100")});
        for (const auto& [code, kind, in, out] : {std::tuple{"M0001", "存款", "150", "0"}, {"M0001", "退款", "-50", "0"},
                                                   {"M0003", "存款", "10", "0"}, {"M0003", "消费", "0", "130"}})
            put("insert into kh03 values (?,?,?,?,?)", {u8(code), jan, u8(kind), C(in), C(out)});
        put("insert into xs00 (xsbm,xsmc,khzt) values (?,?,?)", {u8("S0001"), u8("赵六"), u8("1")});
        put("insert into xs00 (xsbm,xsmc,khzt) values (?,?,?)", {u8("S0002"), u8("钱七"), u8("1")});
        for (const auto& [code, name] : {std::pair{"G0001", "茶"}, {"G0002", "米"}, {"G0003", "盐"}})
            put("insert into hw00 (hwbm,hwmc) values (?,?)", {u8(code), u8(name)});
        // G0001's fifth column, 5, is the stock that checks and postings measure against; G0003
        // has no hw02 row at all.
        put("insert into hw02 values (?,?,?,?,?)", {u8("G0001"), C("10"), C("100"), C("5"), C("5")});
        put("insert into hw02 values (?,?,?,?,?)", {u8("G0002"), C("2"), C("6.6"), C("0"), C("2")});
        // Order Y0001 gets an open G0001 line for S0001 (0 of 4 delivered, state A) and a G0002
        // line for S0002 already completed (4 of 4, state C).
        order("G0001", "S0001", "0", "A");
        order("G0002", "S0002", "4", "C");
    }
    static QString u8(const char* text) { return QString::fromUtf8(text); }
    void put(const char* sql, const ms::dao::Params& values)
    {
        db.execute(QString::fromUtf8(sql), values, ms::dao::ExecOption::FailOnError);
    }
    void order(const char* goods, const char* staff, const char* delivered, const char* state)
    {
        const QDate jan(2024, 1, 1);
        put("insert into hw04 values (?,?,?,?,?,?,?,?,?,?,?)",
            {u8("Y0001"), u8("张三"), u8(goods), jan, jan, u8(staff), C("4"), C(delivered), u8("B"), u8(state), u8(" ")});
    }
    QStringList savedQueries()
    {
        QStringList names = db.queryDefNames();
        names.sort();
        return names;
    }
    SaleChecks::Line line() const
    {
        // A line that passes every check: empty order, quantity 1, and nothing earlier in the
        // bill.
        return {"M0001", "张三", QDate(2024, 6, 1), "", "G0001", "茶", "S0001", "赵六", C("1"), {}};
    }
    ms::dao::Database db;
};

TEST_F(SaleFileTest, MemberLookUpShowsNamePointsAndBalance)
{
    struct Case
    {
        const char* code;
        const char* name;
        const char* points;
        const char* balance;
    };
    // A lower-case code finds M0002; with no kh02 row its points read 0.00.
    const Case cases[] = {
        {"M0001", "张三", "100", "100.00"},
        {"m0002", "张三", "0.00", "0.00"},
        {"M0003", "李四", "0.00", "-120.00"},  // cancelled, found by its code
    };
    for (const Case& c : cases) {
        ms::PurgeQueryDefs(db);
        const auto m = SaleChecks::LookUpMember(db, QString::fromUtf8(c.code));
        ASSERT_TRUE(m) << c.code;
        EXPECT_EQ(m->name, QString::fromUtf8(c.name));
        EXPECT_EQ(m->points, QString::fromUtf8(c.points));
        EXPECT_EQ(m->balance, QString::fromUtf8(c.balance));
    }
    // The successful look-ups leave three saved queries behind.
    EXPECT_EQ(savedQueries(), (QStringList{"000", "001", "002"}));
    ms::PurgeQueryDefs(db);
    EXPECT_FALSE(SaleChecks::LookUpMember(db, "M0009"));
}

TEST_F(SaleFileTest, TheFirstFailingCheckIsReportedWithItsFocus)
{
    using F = SaleChecks::Field;
    using S = SaleChecks::Selection;
    const QDate today(2024, 6, 1);
    struct Case
    {
        std::function<void(SaleChecks::Line&)> change;
        int check;
        const char* message;
        F focus;
        S selection;
    };
    // Each case changes one passing line; the check number says which rule refused it first.
    const Case cases[] = {
        {[](auto& l) { l.member = "M001"; l.date = QDate(2024, 6, 2); }, 1, "会员编码至少需要输入5位字符", F::Member, S::FirstFive},
        {[](auto& l) { l.memberName = "张"; }, 2, "会员名称输入错误", F::Member, S::FirstFive},
        {[](auto& l) { l.date = QDate(2024, 6, 2); }, 3, "会员消费时间不能大于系统时间", F::Date, S::Whole},
        {[](auto& l) { l.order = "Y001"; }, 4, "订单号码至少需要输入5位字符", F::Order, S::FirstFive},
        {[](auto& l) { l.goods = "G001"; }, 5, "商品编码至少需要输入5位字符", F::Goods, S::FirstFive},
        {[](auto& l) { l.goodsName = ""; }, 6, "商品名称输入错误", F::Goods, S::FirstFive},
        {[](auto& l) { l.staff = "S001"; }, 7, "经办业务人员编码至少需要输入5位字符", F::Staff, S::FirstFive},
        {[](auto& l) { l.staffName = "赵"; }, 8, "经办人员名称输入错误", F::Staff, S::FirstFive},
        {[](auto& l) { l.member = "M0004"; }, 9, "会员名称编码不符", F::Member, S::Whole},
        {[](auto& l) { l.staff = "S0002"; }, 10, "经办人员名称编码不符", F::Staff, S::Whole},
        {[](auto& l) { l.goods = "G0002"; }, 11, "货物名称编码不符", F::Goods, S::Whole},
        {[](auto& l) { l.order = "Y0001"; l.staff = "S0002"; l.staffName = "钱七"; }, 12, "货物预售内容输入有误", F::Order, S::Whole},
        {[](auto& l) { l.order = "Y0001"; l.goods = "G0002"; l.goodsName = "米"; l.staff = "S0002"; l.staffName = "钱七"; },
         12, "货物预售内容输入有误", F::Order, S::Whole},  // completed line
        {[](auto& l) { l.quantity = C("5.01"); }, 13, "货物“茶”库存结余数量不足以出库", F::Quantity, S::Whole},
        {[](auto& l) { l.quantity = C("3"); l.inBill = C("3"); }, 13, "货物“茶”库存结余数量不足以出库", F::Quantity, S::Whole},
        {[](auto& l) { l.goods = "G0003"; l.goodsName = "盐"; }, 13, "货物“盐”库存结余数量不足以出库", F::Quantity, S::Whole},
        {[](auto& l) { l.goods = "G0003"; l.goodsName = "盐"; l.quantity = C("-1"); }, 13, "货物“盐”库存结余数量不足以出库", F::Quantity, S::Whole},
    };
    // The first case also sets a future date, yet check 1 wins, because the text checks stop at
    // the first failure.
    for (const Case& c : cases) {
        SaleChecks::Line l = line();
        c.change(l);
        ms::PurgeQueryDefs(db);
        auto refusal = SaleChecks::CheckTexts(l, today);
        if (!refusal)
            refusal = SaleChecks::CheckFile(db, l);
        ASSERT_TRUE(refusal) << c.check;
        EXPECT_EQ(refusal->check, c.check);
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
        EXPECT_EQ(refusal->focus, c.focus) << c.check;
        EXPECT_EQ(refusal->selection, c.selection) << c.check;
    }
}

TEST_F(SaleFileTest, APassingLineLeavesItsFiveQueries)
{
    struct Case
    {
        std::function<void(SaleChecks::Line&)> change;
    };
    // Stock is compared as quantity plus inBill against 5; a negative quantity on G0001 passes
    // even with 9 − 2 = 7, while G0003, lacking a balance row, refuses even −1 in the check cases.
    const Case cases[] = {
        {[](auto& l) { l.quantity = C("5"); }},                      // equal balance
        {[](auto& l) { l.quantity = C("2"); l.inBill = C("3"); }},   // with the bill's earlier lines
        {[](auto& l) { l.quantity = C("-2"); l.inBill = C("9"); }},  // a take-back against itself
        {[](auto& l) { l.goods = "g0001"; l.member = "m0001"; }},
        {[](auto& l) { l.order = "Y0001"; }},
    };
    for (const Case& c : cases) {
        SaleChecks::Line l = line();
        c.change(l);
        ms::PurgeQueryDefs(db);
        EXPECT_FALSE(SaleChecks::CheckTexts(l, QDate(2024, 6, 1)));
        EXPECT_FALSE(SaleChecks::CheckFile(db, l));
    }
    // Every passing line leaves the same five query names.
    EXPECT_EQ(savedQueries(), (QStringList{"001", "002", "003", "004", "005"}));
}

TEST_F(SaleFileTest, OpenOrderLinesListGoodsAndStaffOfOpenPreSaleLines)
{
    // Adds an open line in state B. The A line and this one are listed and the completed C line is
    // not, with G0000 first although it was inserted later.
    order("G0000", "S0001", "1", "B");
    ms::dao::Recordset rs = db.openRecordset(SaleChecks::OpenOrderLines, {QStringLiteral("Y0001")});
    QStringList rows;
    for (; !rs.eof(); rs.moveNext())
        rows << rs.value(0).toText() + u'|' + rs.value(1).toText();
    EXPECT_EQ(rows, (QStringList{"G0000|S0001", "G0001|S0001"}));
}

// Three lines, two of them G0001 under different staff; the total 33.3 = 20 + 3.3 + 10 is 30 from
// funds and 3.3 in cash.
SalePosting::Bill bill()
{
    SalePosting::Bill b;
    b.member = "M0001";
    b.memberName = "张三";
    b.foundCode = "M0001";
    b.date = QDate(2024, 6, 1);
    b.lines = {{"Y0001", "G0001", "茶", C("2"), C("20"), "S0001"}, {"", "G0002", "米", C("1"), C("3.3"), "S0002"},
               {"", "G0001", "茶", C("1"), C("10"), "S0002"}};
    b.total = C("33.3");
    b.points = C("102.5");
    b.balance = C("30");
    b.cash = C("3.3");
    return b;
}

TEST_F(SaleFileTest, PostingWritesEveryRowOfTheBill)
{
    // Every posting here runs with the fixture's handle closed and reopens it only to read the
    // result.
    db.close();
    // The member check reads the code as typed; the trailing blank does not change the member.
    EXPECT_EQ(SalePosting::Post(bill()).outcome, SalePosting::Outcome::Posted);
    db = open();
    // A line without an order is written with two blanks in its order column, and each row repeats
    // the bill's member and date.
    EXPECT_EQ(TableTexts(db, "hw01"), (QStringList{"2024-06-01|G0001|M0001|Y0001|S0001|销售|0|0|2|0|20|4",
                                                   "2024-06-01|G0002|M0001|  |S0002|销售|0|0|1|0|3.3|4",
                                                   "2024-06-01|G0001|M0001|  |S0002|销售|0|0|1|0|10|4"}));
    // G0001 issues 2 + 1 = 3, so its fourth column goes 5 → 8 and its fifth 5 → 2; G0002 issues 1.
    EXPECT_EQ(TableTexts(db, "hw02"), (QStringList{"G0001|10|100|8|2", "G0002|2|6.6|1|1"}));
    // The open line becomes 2 delivered, gets the sale date, and moves to state B.
    EXPECT_EQ(TableTexts(db, "hw04").first(), QStringLiteral("Y0001|张三|G0001|2024-01-01|2024-06-01|S0001|4|2|B|B| "));
    // Points are replaced by the bill's 102.5, not added to the 100 on file.
    EXPECT_EQ(TableTexts(db, "kh02"), (QStringList{"M0001|102.5|<null>"}));
    // The funds row takes total minus cash, 33.3 − 3.3 = 30.
    EXPECT_EQ(TableTexts(db, "kh03").last(), QStringLiteral("M0001|2024-06-01|消费|0|30"));
}

TEST_F(SaleFileTest, PointsRowMadeAndFundsRowOnlyForAPositiveBalance)
{
    db.close();
    SalePosting::Bill b = bill();
    // M0002 has no kh02 row, so the posting creates one.
    b.member = b.foundCode = "M0002";
    b.points = C("5.5");
    // Neither a zero nor a negative balance adds a kh03 row, so the four seeded rows stay four.
    for (const char* balance : {"0", "-10"}) {
        b.balance = C(balance);
        b.lines = {{"", "G0002", "米", C("1"), C("3.3"), "S0002"}};
        EXPECT_EQ(SalePosting::Post(b).outcome, SalePosting::Outcome::Posted);
    }
    db = open();
    EXPECT_EQ(TableTexts(db, "kh02"), (QStringList{"M0001|100|<null>", "M0002|5.5|<null>"}));
    EXPECT_EQ(TableTexts(db, "kh03").size(), 4);
}

TEST_F(SaleFileTest, RefusedPostingsWriteNothing)
{
    db.close();
    const QStringList tables = {"hw01", "hw02", "hw04", "kh02", "kh03"};
    auto snapshot = [&] {
        ms::dao::Database d = open();
        QStringList all;
        for (const QString& t : tables)
            all << TableTexts(d, t);
        return all;
    };
    const QStringList before = snapshot();

    SalePosting::Bill swapped = bill();
    swapped.member = "M0002";  // same name, another member than the look-up found
    EXPECT_EQ(SalePosting::Post(swapped).outcome, SalePosting::Outcome::MemberMismatch);
    SalePosting::Bill wrongName = bill();
    wrongName.memberName = "李四";
    EXPECT_EQ(SalePosting::Post(wrongName).outcome, SalePosting::Outcome::MemberMismatch);

    // The added lower-case line counts with the other G0001 lines: 2 + 1 + 2.5 = 5.5 against 5.
    SalePosting::Bill tooMuch = bill();
    tooMuch.lines.append({"", "g0001", "茶叶", C("2.5"), C("25"), "S0001"});
    const SalePosting::Result short_ = SalePosting::Post(tooMuch);
    EXPECT_EQ(short_.outcome, SalePosting::Outcome::ShortStock);
    // The name reported is the file's 茶, not the 茶叶 typed on the added line.
    EXPECT_EQ(short_.goodsName, QStringLiteral("茶"));
    EXPECT_EQ(snapshot(), before);
    {
        ms::dao::Database d = open();
        EXPECT_EQ(d.queryDefNames(), QStringList{"001"});  // "001" of the member check alone
    }

    // A failure at any write leaves nothing, and the same bill posts cleanly afterwards.
    for (const QString& table : tables) {
        // Each table in turn refuses both inserts and updates, so whichever write reaches it first
        // aborts the posting.
        ms::test::ExecRawSql(QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'injected'); END;"
                                            "CREATE TRIGGER fail2 BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                                 .arg(table));
        // Such a failure surfaces as a raised error with a nonzero number, not as an outcome.
        EXPECT_NE(ms::test::ErrorNumber([] { SalePosting::Post(bill()); }), 0) << table.toStdString();
        ms::test::ExecRawSql(QStringLiteral("DROP TRIGGER fail; DROP TRIGGER fail2"));
        EXPECT_EQ(snapshot(), before) << table.toStdString();
    }
    EXPECT_EQ(SalePosting::Post(bill()).outcome, SalePosting::Outcome::Posted);
    // Three hw01 rows and one kh03 row are added; the other tables change in place.
    EXPECT_EQ(snapshot().size(), before.size() + 4);
}

TEST_F(SaleFileTest, APostingThatWouldTakeABalanceOrATotalOutOfRangeWritesNothing)
{
    const QStringList tables = {"hw01", "hw02", "hw04", "kh02", "kh03"};
    auto snapshot = [&] {
        QStringList all;
        for (const QString& t : tables)
            all << TableTexts(db, t);
        return all;
    };
    struct Case { const char* what; const char* change; const char* undo; };
    // Each case pushes a stored sum to the edge of the Currency range, with the literal in whole
    // units through the dao, then posts a bill of 1000 paid wholly from funds.
    const Case cases[] = {
        // What the member's rows take away reaches the bottom of the range: the spending of the
        // bill (the balance looked up before a refund was booked) would pass it.
        {"funds", "insert into kh03 values ('M0001', '2024-05-01', '退款', -922337203685000, 0)",
         "delete from kh03 where zjjf < -1000"},
        // Issued since the last carry-forward: the bill's quantity would pass the top.
        {"stock issued", "update hw02 set cksl = 922337203685477 where hwbm = 'G0001'",
         "update hw02 set cksl = 5 where hwbm = 'G0001'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.change, {});
        const QStringList before = snapshot();
        db.close();
        SalePosting::Bill b = bill();
        b.balance = C("1000");
        b.cash = C("0");
        b.total = C("1000");
        // The posting raises Overflow, and the snapshot shows nothing written.
        EXPECT_EQ(ms::test::ErrorNumber([&] { SalePosting::Post(b); }), ms::err::Overflow);
        db = open();
        EXPECT_EQ(snapshot(), before);
        // The balance still reads.
        db.close();
        // The look-up must still work out the balance at that edge without raising.
        EXPECT_EQ(ms::test::ErrorNumber([&] {
                      ms::dao::Database d = ms::OpenCleared();
                      SaleChecks::LookUpMember(d, QStringLiteral("M0001"));
                  }),
                  0);
        db = open();
        // Undo restores the seeded value; the fixture's own −50 refund is above −1000 and survives
        // the delete.
        put(c.undo, {});
    }
}

}  // namespace

namespace {

TEST_F(SaleFileTest, TheRowsKeepTheMemberCodeAsTyped)
{
    db.close();
    SalePosting::Bill b = bill();
    b.member = "m0001";  // typed in lower case: the file finds the member all the same
    b.lines = {{"", "G0002", "米", C("1"), C("3.3"), "S0002"}};
    b.total = C("3.3");
    b.cash = Currency();
    ASSERT_EQ(SalePosting::Post(b).outcome, SalePosting::Outcome::Posted);
    db = open();
    // hw01 and kh03 keep m0001 as typed, while the update goes to M0001's existing kh02 row.
    EXPECT_EQ(TableTexts(db, "hw01"), (QStringList{"2024-06-01|G0002|m0001|  |S0002|销售|0|0|1|0|3.3|4"}));
    EXPECT_EQ(TableTexts(db, "kh02"), (QStringList{"M0001|102.5|<null>"}));  // the member's own row
    // A total of 3.3 with no cash is taken wholly from funds.
    EXPECT_EQ(TableTexts(db, "kh03").last(), QStringLiteral("m0001|2024-06-01|消费|0|3.3"));
}

}  // namespace

namespace {

TEST_F(SaleFileTest, APreSaleLineCompletedMeanwhileIsCompletedAgainWithTheSaleDate)
{
    db.close();
    SalePosting::Bill b = bill();
    // The line names Y0001 with G0002 and S0002, the line the fixture already completed; CheckFile
    // refuses it, but Post still posts it.
    b.lines = {{"Y0001", "G0002", "米", C("1"), C("3.3"), "S0002"}};
    b.total = C("3.3");
    b.cash = Currency();
    ASSERT_EQ(SalePosting::Post(b).outcome, SalePosting::Outcome::Posted);
    db = open();
    // Delivered stays 4 and the state stays C; only the completion date becomes the sale date.
    EXPECT_EQ(TableTexts(db, "hw04").last(), QStringLiteral("Y0001|张三|G0002|2024-01-01|2024-06-01|S0002|4|4|B|C| "));
    EXPECT_EQ(TableTexts(db, "hw01"), (QStringList{"2024-06-01|G0002|M0001|Y0001|S0002|销售|0|0|1|0|3.3|4"}));
}

}  // namespace
