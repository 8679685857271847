#include "goods/FrmHwdd.h"
#include "goods/FrmHwyd.h"
#include "goods/OrderWindowEnv.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QDateTime>
#include <QPushButton>

using namespace ms;
using namespace ms::test;

namespace {

// The order windows write a day; an order date that a restored file holds with a time of the day
// is taken back by the grid click like any other: the line of that order, goods, counter-party and
// day, whatever its time.
class OrderDateTimeOfDay : public OrderWindowEnv
{
protected:
    void SetUp() override
    {
        addGoods("G0001", "矿泉水");
        addStaff("S0001", "郑一");
        addMember("K0001", "张三");
    }
    void addLine(const QString& order, const QString& party, const QDateTime& at, const QString& kind)
    {
        insertRow(QStringLiteral("hw04"), {order, party, QStringLiteral("G0001"), at, at.date(), QStringLiteral("S0001"),
                                           Currency::fromInt(10), Currency(), kind, QStringLiteral("A"),
                                           QStringLiteral("急件")});
    }
};

}  // namespace

TEST_F(OrderDateTimeOfDay, TheGridClickTakesBackALineWhoseDateHoldsATime)
{
    struct Case
    {
        const char* item;
        const char* kind;
        const char* party;
    };
    const Case cases[] = {{"ZldlCg", "A", "宏达贸易"}, {"ZldlYs", "B", "张三"}};
    const QDate day(2026, 12, 14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        addLine("D0001", c.party, QDateTime(day, QTime(9, 5, 7)), c.kind);
        auto* w = std::string(c.item) == "ZldlCg" ? static_cast<OrderLinesForm*>(openFromMenu<FrmHwdd>(c.item))
                                                  : static_cast<OrderLinesForm*>(openFromMenu<FrmHwyd>(c.item));
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->MSFGrid->rows(), 2);
        clickGridRow(w->MSFGrid, 1);
        settle();
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        EXPECT_EQ(w->TxtDhsj->Value(), day);
        EXPECT_EQ(Text(w->CboJbbm), "S0001");
        EXPECT_EQ(Text(w->TxtJbxm), "郑一");
        EXPECT_EQ(Text(w->TxtBcsm), "急件");
        click(w->CmdExit);
        settle();
        boxes.clear();
        open().execute(QStringLiteral("delete from hw04"));
    }
}
