// The order-line type: kinds, states, the state rule of an edit and the delivery rule that the
// stock-in and the counter sale apply, on values and on hw04 rows.

#include "goods/OrderLine.h"
#include "store/dao/Database.h"
#include "support/DbFixture.h"

using namespace ms;
using namespace ms::test;

namespace {

Currency Q(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

}  // namespace

TEST(OrderLineRules, StatesReadAsTheUsersSeeThemAndOnlyACompleteLineIsClosed)
{
    struct Case
    {
        const char* state;
        const char* shown;
        bool open;
    };
    const Case cases[] = {
        {"A", "未实施", true},
        {"B", "部分实施", true},
        {"C", "已完成", false},
        {"C ", "已完成", false},
        {"X", "", true},
        {"", "", true},
        // As the file compares them (a hand edit): blanks around aside, A-Z without case.
        {"c", "已完成", false},
        {" c", "已完成", false},
        {"a", "未实施", true},
        {"b ", "部分实施", true},
        {"CC", "", true},
        {"c.", "", true},
        {"c\t", "", true},
        {"\uFF43", "", true},  // only A-Z fold, as in the file: a full-width letter is another text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(OrderLine::stateText(QString::fromUtf8(c.state)), QString::fromUtf8(c.shown));
        EXPECT_EQ(OrderLine::isOpen(QString::fromUtf8(c.state)), c.open);
    }
    EXPECT_EQ(OrderLine::Purchase, "A");
    EXPECT_EQ(OrderLine::PreSale, "B");
}

TEST(OrderLineRules, AnEditRecomputesTheStateFromTheDeliveredQuantity)
{
    struct Case
    {
        const char* delivered;
        const char* ordered;
        const char* current;
        const char* state;
    };
    const Case cases[] = {
        {"4", "12", "B", "B"},    // raised above what was delivered: partly done
        {"4", "4", "B", "C"},     // down to what was delivered: complete
        {"4", "3", "B", "C"},     // below it: complete, with more delivered than ordered
        {"10", "10", "C", "C"},
        {"10", "15", "C", "B"},   // a complete line opens again
        {"0", "5", "C", "A"},     // nothing delivered: not started
        {"0", "0", "A", "C"},     // nothing ordered is nothing to wait for
        {"0.5", "1", "A", "B"},
        {"-1", "5", "B", "B"},    // a negative delivery fits no rule: the state stays
        {"-1", "5", "A", "A"},
        {"-1", "-2", "A", "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.delivered) + " of " + c.ordered);
        EXPECT_EQ(OrderLine::stateAfterEdit(Q(c.delivered), Q(c.ordered), QString::fromLatin1(c.current)),
                  QString::fromLatin1(c.state));
    }
}

TEST(OrderLineRules, ADeliveryCompletesWhatItCoversAndNeverBooksMoreThanOrdered)
{
    struct Case
    {
        const char* ordered;
        const char* delivered;
        const char* quantity;
        const char* after;
        const char* state;
    };
    const Case cases[] = {
        {"10", "0", "4", "4", "B"},  // less than open
        {"10", "4", "6", "10", "C"},  // exactly what is open
        {"10", "0", "12", "10", "C"},  // more than open: the line takes only what was ordered
        {"10", "4", "3", "7", "B"},
        {"10", "4", "8", "10", "C"},
        {"10", "0", "0", "0", "B"},  // nothing received still counts as a delivery
        {"10", "10", "0", "10", "C"},  // a complete line named again stays complete
        {"10", "4", "-5", "-1", "B"},  // a correction lowers what was delivered
        {"2.5", "1.25", "1.25", "2.5", "C"},
        // What is open past the range (an order of any size, a lowered delivery): compared whole.
        {"900000000000000", "-100000000000000", "5", "-99999999999995", "B"},
        {"922337203685477.5807", "-922337203685477.5807", "922337203685477.5807", "0", "B"},
        {"-922337203685477", "922337203685477", "-1", "-922337203685477", "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " on " + c.delivered + "/" + c.ordered);
        const OrderLine::Delivery d = OrderLine::deliver(Q(c.ordered), Q(c.delivered), Q(c.quantity));
        EXPECT_EQ(d.delivered, Q(c.after));
        EXPECT_EQ(d.state, QString::fromLatin1(c.state));
    }
}

namespace {

class OrderLineRows : public DbFixture
{
protected:
    QStringList row(const QString& order, const QString& goods)
    {
        dao::Database db = open();
        dao::Recordset rs = OrderLine::seek(db, order, goods);
        QStringList out;
        if (rs.noMatch())
            return out;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const dao::Value v = rs.value(i);
            out << (v.kind() == dao::Value::Kind::DateTime ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                                           : v.toText());
        }
        return out;
    }
    void create(const OrderLine::Entry& e)
    {
        dao::Database db = open();
        dao::Recordset rs = db.openTable(OrderLine::Table);
        rs.addNew();
        OrderLine::create(rs, e);
        rs.update();
    }
    void change(const OrderLine::Entry& e)
    {
        dao::Database db = open();
        dao::Recordset rs = OrderLine::seek(db, e.order, e.goods);
        ASSERT_FALSE(rs.noMatch());
        rs.edit();
        OrderLine::change(rs, e);
        rs.update();
    }
    void setDelivered(const QString& order, const QString& goods, const char* delivered, const char* state)
    {
        open().execute(QStringLiteral("update hw04 set jhsl = ?, czbz = ? where ddhm = ? and hwbm = ?"),
                       {Q(delivered), QString::fromLatin1(state), order, goods}, dao::ExecOption::FailOnError);
    }

    const OrderLine::Entry entry{.order = "D0001",
                                 .party = "宏达贸易",
                                 .goods = "G0001",
                                 .date = QDate(2026, 12, 1),
                                 .staff = "S0001",
                                 .quantity = Currency::fromInt(10),
                                 .kind = "A",
                                 .remarks = "  "};
};

}  // namespace

TEST_F(OrderLineRows, ANewLineStartsUndeliveredWithTheOrderDateAsItsLatestDelivery)
{
    create(entry);
    EXPECT_EQ(row("D0001", "G0001"), QStringList({"D0001", "宏达贸易", "G0001", "2026-12-01", "2026-12-01", "S0001", "10",
                                                  "0", "A", "A", "  "}));
    // One goods item per order number, whatever the kind.
    OrderLine::Entry again = entry;
    again.kind = "B";
    EXPECT_EQ(ErrorNumber([&] { create(again); }), 3022);
    // The same goods under another order number is another line.
    again.order = "D0002";
    create(again);
    EXPECT_EQ(row("D0002", "G0001").value(8), "B");
}

TEST_F(OrderLineRows, AChangeKeepsTheKeyTheDeliveryAndItsDateAndRecomputesTheState)
{
    create(entry);
    setDelivered("D0001", "G0001", "4", "B");
    OrderLine::Entry e = entry;
    e.party = "新华贸易";
    e.date = QDate(2026, 12, 3);
    e.staff = "S0002";
    e.quantity = Currency::fromInt(3);
    e.remarks = "改为3件";
    change(e);
    EXPECT_EQ(row("D0001", "G0001"), QStringList({"D0001", "新华贸易", "G0001", "2026-12-03", "2026-12-01", "S0002", "3",
                                                  "4", "A", "C", "改为3件"}));
    e.quantity = Currency::fromInt(12);
    change(e);
    EXPECT_EQ(row("D0001", "G0001").value(9), "B");
    setDelivered("D0001", "G0001", "-2", "B");
    change(e);
    EXPECT_EQ(row("D0001", "G0001").value(9), "B");
}

TEST_F(OrderLineRows, SettlingBooksTheDeliveryOnTheLineOfThatOrderAndGoodsOnly)
{
    create(entry);
    OrderLine::Entry other = entry;
    other.goods = "G0002";
    create(other);
    {
        dao::Database db = open();
        EXPECT_TRUE(OrderLine::settle(db, "D0001", "G0001", Currency::fromInt(4), QDate(2026, 12, 5)));
        EXPECT_FALSE(OrderLine::settle(db, "D0001", "G0003", Currency::fromInt(4), QDate(2026, 12, 5)));
        EXPECT_FALSE(OrderLine::settle(db, "D0009", "G0001", Currency::fromInt(4), QDate(2026, 12, 5)));
    }
    QStringList settled = row("D0001", "G0001");
    EXPECT_EQ(settled.value(4), "2026-12-05");
    EXPECT_EQ(settled.value(7), "4");
    EXPECT_EQ(settled.value(9), "B");
    EXPECT_EQ(row("D0001", "G0002").value(7), "0");
    EXPECT_EQ(row("D0001", "G0002").value(9), "A");
    {
        dao::Database db = open();
        EXPECT_TRUE(OrderLine::settle(db, "d0001", "g0001", Currency::fromInt(8), QDate(2026, 12, 9)));
    }
    settled = row("D0001", "G0001");
    EXPECT_EQ(settled.value(4), "2026-12-09");
    EXPECT_EQ(settled.value(7), "10");
    EXPECT_EQ(settled.value(9), "C");
    EXPECT_EQ(settled.value(3), "2026-12-01");  // the order date stays
}
