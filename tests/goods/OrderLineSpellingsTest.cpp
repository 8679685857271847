// An order line's kind and state in the spellings a hand edit may leave (small letters, blanks
// around them): the windows that read them read them alike, as the file compares them.

#include "core/Clock.h"
#include "goods/OrderWindowEnv.h"
#include "queries/orders/FrmFddd.h"
#include "sales/FrmHwrk.h"
#include "widgets/ComboBox.h"
#include "widgets/FlexGrid.h"

#include <QPushButton>

using namespace ms;
using namespace ms::test;

namespace {

class OrderLineSpellings : public OrderWindowEnv
{
protected:
    void SetUp() override
    {
        addGoods("G0001", "矿泉水");
        addStaff("S0001", "郑一");
    }
};

}  // namespace

// The stock-in offers the open purchase lines, and the order query names each line's state, by
// the one reading of kind and state.
TEST_F(OrderLineSpellings, TheStockInAndTheOrderQueryReadAKindAndAStateAlike)
{
    struct Case
    {
        const char* order;
        const char* kind;
        const char* state;
        bool open;  // offered by the stock-in
        const char* word;  // the order query's state
    };
    const Case cases[] = {
        {"D0001", "A", "A", true, "未实施"},   {"D0002", "a", "b", true, "部分实施"},
        {"D0003", " A", "c", false, "已完成"}, {"D0004", "A", " c", false, "已完成"},
        {"D0005", "a", "X", true, "X"},  // a state outside the three, shown as stored
    };
    QStringList open, words;
    for (const Case& c : cases) {
        Line l;
        l.order = QString::fromLatin1(c.order);
        l.party = QStringLiteral("宏达贸易");
        l.goods = QStringLiteral("G0001");
        l.date = ms::Today();
        l.kind = QString::fromLatin1(c.kind);
        l.state = QString::fromLatin1(c.state);
        addLine(l);
        if (c.open)
            open << l.order;
        words << l.order + u'|' + QString::fromUtf8(c.word);
    }

    auto* in = openFromMenu<FrmHwrk>("ZldlRk");
    ASSERT_NE(in, nullptr);
    QStringList offered = items(in->CboDdhm);
    offered.sort();
    EXPECT_EQ(offered, open);
    click(in->CmdExit);
    settle();

    auto* query = openFromMenu<FrmFddd>("ZlfdYd");
    ASSERT_NE(query, nullptr);
    click(query->CmdFind);
    settle();
    QStringList shown;
    for (const QString& row : gridRows(query->MSFGrid))
        if (row.section(u'|', 1, 1).startsWith(u'D'))  // not the totals row
            shown << row.section(u'|', 1, 1) + u'|' + row.section(u'|', 9, 9);
    shown.sort();
    EXPECT_EQ(shown, words);
}
