/*
 * Tests of the drill-down in the sales window. After a wide search fills the goods grid, clicking
 * a goods row writes its code and name into the boxes, copies the row's quantity and sales totals
 * into both boxes of each range, and lists that item's sales with a totals row in the second grid.
 * The fixture's helpers run the wide search, click a row and let events settle, and read back the
 * range boxes and the statements stored as queries "000", "001" and "002". The tests check what
 * each outcome does to the frames, the print button, the message box and the stored queries. They
 * also check that the detail sort options rewrite only "002", what the reset runs, and that the
 * window's controls are held while a message shows.
 */
#include "queries/sales/SalesQueriesEnv.h"
#include "support/PointerRecorder.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// The box text, in the form boxTexts() reports it, expected when a drill-down or detail sort lists
// nothing.
const QString NoneFound = QStringLiteral("64||没有符合查询条件的内容");
// The low and high boxes of the two ranges, in the order rangeTexts() returns them; the first test
// shows the first pair taking the quantity total and the second pair the sales total.
const char* const Ranges[] = {"TxtSpsl1", "TxtSpsl2", "TxtSpje1", "TxtSpje2"};

class SalesDrillDownTest : public SalesQueriesEnv
{
protected:
    // The goods list of a search over wide ranges.
    void searchAll()
    {
        // The bounds are wide enough that every sale the tests add falls inside, and the negative
        // lower bounds also admit negative totals.
        ranges(QStringLiteral("-1000000"), QStringLiteral("1000000000000"), QStringLiteral("-1000000"),
               QStringLiteral("1000000000000"));
        // The search shows its found-count box, and the next line clears it so that later
        // boxes.empty() checks see only what the drill-down shows.
        run("CmdFind");
        boxes.clear();
    }
    // goodsCodes() lists data rows without the header, so index 0 maps to grid row 1; a code not
    // listed gives -1 + 1 = 0, the header row.
    int goodsRow(const QString& code) const { return int(goodsCodes().indexOf(code)) + 1; }
    void drill(int row)
    {
        clickGridRow(goodsGrid(), row);
        // Lets the work queued by the click finish before the test reads the window.
        settle();
    }
    QStringList rangeTexts() const
    {
        QStringList texts;
        for (const char* name : Ranges)
            texts << Text(control(name));
        return texts;
    }
    QString stored(const QString& name) const
    {
        // Reads the saved query back and flattens it as "sql|p1,p2,...", for example "select *
        // from 000 where hwbm=?|G0001".
        const dao::QueryDef def = open().queryDef(name);
        QStringList values;
        for (const dao::Value& v : def.parameters)
            values << v.toText();
        return def.sql + u'|' + values.join(u',');
    }
    // Three sales of G0001 that each key orders differently.
    void threeSales()
    {
        // The arguments give the date, goods code, staff code, quantity, cost, sales amount and
        // summary; the detail sort test relies on the cost (2, 5, 1) and sales (9, 4, 20) ordering
        // the three differently.
        sale(QDate(2026, 1, 5), "G0001", "S0002", "3", "2", "9", QStringLiteral("甲"));
        sale(QDate(2026, 2, 5), "G0001", "S0001", "1", "5", "4", QStringLiteral("乙"));
        sale(QDate(2026, 3, 5), "G0001", "S0003", "2", "1", "20", QStringLiteral("丙"));
    }
};

TEST_F(SalesDrillDownTest, AClickListsTheSalesWithExactTotalsAndCopiesTheTotalsIntoBothBoxesOfEachRange)
{
    sale(QDate(2026, 1, 5), "G0001", "S0001", "1", "0", "10");
    sale(QDate(2026, 1, 6), "G0001", "S0002", "2", "0.125", "20.0049");
    sale(QDate(2026, 1, 7), "G0001", "S0003", "3", "0", "30.5");
    // Not listed: a sale by staff without a row, another kind, another goods item.
    sale(QDate(2026, 1, 8), "G0001", "S9999", "50", "0", "50");
    // The last argument stores kind "3", which the detail statement drops through
    // trim(d.kcbz)='4'.
    sale(QDate(2026, 1, 8), "G0001", "S0001", "50", "0", "50", QStringLiteral("报损"), QStringLiteral("3"));
    // The same staff and kind but another goods code, so the click on G0001 must not list it.
    sale(QDate(2026, 1, 8), "00125", "S0001", "50", "0", "50");
    showWindow();
    searchAll();
    // Records every pointer change from here on, so the hourglass shown during the drill-down can
    // be checked after the arrow is back.
    PointerRecorder pointer;
    drill(goodsRow(QStringLiteral("G0001")));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(control("CboSpbm")), QStringLiteral("G0001"));
    EXPECT_EQ(Text(control("TxtSpmc")), QStringLiteral("矿泉水"));
    // Quantity and sales amount (positions 2 and 4), not the cost.
    EXPECT_EQ(rangeTexts(), (QStringList{"6.00", "6.00", "60.50", "60.50"}));
    // The detail rows carry time, summary, staff name, quantity, cost and sales, with no goods
    // columns; the one cost of 0.125 shows as 0.13 in its row and in the totals.
    EXPECT_EQ(gridTexts(salesGrid()), (QStringList{
        QStringLiteral("2026-1-5|销售|张三|1.00|0.00|10.00"),
        QStringLiteral("2026-1-6|销售|李四|2.00|0.13|20.00"),
        QStringLiteral("2026-1-7|销售|王五|3.00|0.00|30.50"),
        // Exact sums of the stored amounts: 60.5049 shows 60.50.
        QStringLiteral("|　合计||6.00|0.13|60.50"),
    }));
    // Every row, the header and totals included, gets the same height.
    for (int r = 0; r < salesGrid()->rows(); ++r)
        EXPECT_EQ(salesGrid()->rowHeight(r), 380) << r;
    EXPECT_TRUE(control("Fram2")->isEnabled());
    EXPECT_TRUE(control("Fram3")->isEnabled());
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(pointer.sawHourglass());
    // The drill-down adds "001" and "002" to the "000" the search stored.
    EXPECT_EQ(savedQueries(), (QStringList{"000", "001", "002"}));
    // "001" looks the clicked code up in the search's own stored query "000".
    EXPECT_EQ(stored(QStringLiteral("001")), QStringLiteral("select * from 000 where hwbm=?|G0001"));
    // The parameters are the code, the period from the pickers with the end at the last second of
    // its day, and the two empty staff boxes wrapped in asterisks.
    EXPECT_EQ(stored(QStringLiteral("002")),
              QStringLiteral("select d.hwsj,d.rkjy,x.xsmc,d.cksl,d.ckje,d.xsje from hw01 d,xs00 x where d.xsbm=x.xsbm"
                             " and d.hwbm=? and d.hwsj Between ? and ? and d.xsbm like ? and x.xsmc like ?"
                             " and trim(d.kcbz)='4' order by d.hwsj|G0001,2025-1-1,2026-12-14 23:59:59,**,**"));
}

TEST_F(SalesDrillDownTest, EachOutcomeLeavesTheWindowAsItsRowSays)
{
    sale(QDate(2026, 1, 5), "G0001", "S0001", "15", "0", "300");
    sale(QDate(2026, 1, 5), "00125", "S0002", "1", "0", "2");
    showWindow();
    searchAll();
    const int g = goodsRow(QStringLiteral("G0001"));

    // No goods row: the header, or a grid of its header alone, does nothing and opens nothing.
    drill(0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(control("CboSpbm")), QString());
    EXPECT_FALSE(control("Fram2")->isEnabled());
    // Nothing beyond the search's own query is stored.
    EXPECT_EQ(savedQueries(), QStringList{"000"});

    // Sales found.
    drill(g);
    // Header, the one G0001 sale and the totals row.
    ASSERT_EQ(salesGrid()->rows(), 3);
    const QStringList listed = gridTexts(salesGrid());

    // Goods no longer in "000" (a later search found nothing and kept the list): the goods
    // written, the frames on, print off, ranges and grid 2 kept, the message.
    ranges(QStringLiteral("999"), QStringLiteral("999"), QStringLiteral("0"), QStringLiteral("0"));
    // Emptied so that the failed drill-down's writes to both boxes can be seen.
    SetText(control("CboSpbm"), QString());
    SetText(control("TxtSpmc"), QString());
    run("CmdFind");
    // The failed search shows its own box, which is cleared before the click.
    ASSERT_EQ(boxes.calls().size(), 1u);
    boxes.clear();
    drill(g);
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    EXPECT_EQ(Text(control("CboSpbm")), QStringLiteral("G0001"));
    EXPECT_EQ(Text(control("TxtSpmc")), QStringLiteral("矿泉水"));
    // The lookup in "000" fails, so the range boxes keep what was typed instead of the row's
    // totals.
    EXPECT_EQ(rangeTexts(), (QStringList{"999", "999", "0", "0"}));
    EXPECT_EQ(gridTexts(salesGrid()), listed);
    EXPECT_FALSE(button("CmdPint")->isEnabled());
    EXPECT_TRUE(control("Fram2")->isEnabled());
    EXPECT_TRUE(control("Fram3")->isEnabled());

    // No sale in the list (another staff name since the search): the totals of the search, grid 2
    // with its header alone, print off, the message.
    searchAll();
    // A staff name that no sale's staff has, typed after the search so that only the detail
    // statement sees it.
    SetText(control("TxtJbmc"), QStringLiteral("李"));
    drill(goodsRow(QStringLiteral("G0001")));
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    // The totals still come from the clicked goods row (15 and 300) even though the detail lists
    // nothing.
    EXPECT_EQ(rangeTexts(), (QStringList{"15.00", "15.00", "300.00", "300.00"}));
    // Only the header is left in the second grid.
    EXPECT_EQ(salesGrid()->rows(), 1);
    EXPECT_FALSE(button("CmdPint")->isEnabled());

    // A failure: the common box, then the arrow; the window stays usable.
    removeDatabase();
    boxes.clear();
    drill(goodsRow(QStringLiteral("G0001")));
    ASSERT_EQ(boxes.calls().size(), 1u);
    // The common error box starts with the error number label.
    EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("64||错误号码：")));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(button("CmdFind")->isEnabled());
}

TEST_F(SalesDrillDownTest, ADrillDownWritesALongNameAndALargeTotalWhole)
{
    addGoods(QStringLiteral("LONG01"), QStringLiteral("特大号矿泉水饮料"));
    // Totals with eleven whole digits, to check that neither the name box nor the range boxes cut
    // them.
    sale(QDate(2026, 1, 5), "LONG01", "S0001", "12345678901.5", "0", "98765432109.25");
    showWindow();
    searchAll();
    drill(goodsRow(QStringLiteral("LONG01")));
    EXPECT_EQ(Text(control("TxtSpmc")), QStringLiteral("特大号矿泉水饮料"));
    // The totals are written with thousands separators and both decimals.
    EXPECT_EQ(rangeTexts(), (QStringList{"12,345,678,901.50", "12,345,678,901.50", "98,765,432,109.25",
                                         "98,765,432,109.25"}));
    // A search right after looks for exactly these totals and finds the goods item again.
    boxes.clear();
    run("CmdFind");
    // The search takes the separated texts as exact bounds, so only LONG01 lies inside them.
    EXPECT_EQ(goodsCodes(), QStringList{QStringLiteral("LONG01")});
}

TEST_F(SalesDrillDownTest, ASearchAfterADrillDownLeavesGrid2TheFramesAndPrint)
{
    threeSales();
    showWindow();
    searchAll();
    // Row 1 is the only goods row, since every sale here is of G0001.
    drill(1);
    const QStringList listed = gridTexts(salesGrid());
    // The second search replaces the goods list but leaves the detail untouched.
    searchAll();
    EXPECT_EQ(gridTexts(salesGrid()), listed);
    EXPECT_TRUE(control("Fram2")->isEnabled());
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    // The search keeps only its own "000" and drops the "001" and "002" the drill-down stored.
    EXPECT_EQ(savedQueries(), QStringList{"000"});
}

TEST_F(SalesDrillDownTest, EachDetailSortOrdersByItsColumnAndReplacesOnly002)
{
    threeSales();
    struct Case
    {
        const char* option;
        const char* column;
        QString ascending;
    };
    // The summaries in ascending order for each detail key; the time key shows G0001's sales by
    // date.
    const Case keys[] = {
        {"OptRksj", "d.hwsj", QStringLiteral("甲乙丙")}, {"OptJbmc", "x.xsmc", QStringLiteral("甲丙乙")},
        {"OptRksl", "d.cksl", QStringLiteral("乙丙甲")}, {"OptRkje", "d.xsje", QStringLiteral("乙甲丙")},
        {"OptXscb", "d.ckje", QStringLiteral("丙甲乙")},
    };
    showWindow();
    searchAll();
    drill(1);
    const QString search = stored(QStringLiteral("000"));
    const QString row = stored(QStringLiteral("001"));
    const QStringList ranged = rangeTexts();
    for (int k = 0; k < 5; ++k) {
        const Case& key = keys[k];
        // Descending order is the ascending summary string reversed.
        QString descending = key.ascending;
        std::reverse(descending.begin(), descending.end());
        const QString order = QStringLiteral(" and trim(d.kcbz)='4' order by ") + QString::fromLatin1(key.column);
        // When the key is already selected, the next key (wrapping after the fifth) is chosen
        // first, so clicking the key changes the selection and runs its handler.
        if (button(key.option)->isChecked())
            run(keys[(k + 1) % 5].option);
        // Ascending is set before the key, so the key's own click sorts ascending.
        run("OptPlss");
        run(key.option);
        EXPECT_EQ(summaries(salesGrid()), key.ascending) << key.option;
        // The "|" right after the column shows that the ascending statement ends with no direction
        // word.
        EXPECT_TRUE(stored(QStringLiteral("002")).contains(order + u'|')) << key.option;
        run("OptPljs");
        EXPECT_EQ(summaries(salesGrid()), descending) << key.option;
        EXPECT_TRUE(stored(QStringLiteral("002")).contains(order + QStringLiteral(" desc|"))) << key.option;
        // Totals: quantity 3 + 1 + 2 = 6, cost 2 + 5 + 1 = 8, sales 9 + 4 + 20 = 33, whatever the
        // order.
        EXPECT_EQ(gridTexts(salesGrid()).last(), QStringLiteral("|　合计||6.00|8.00|33.00")) << key.option;
        EXPECT_TRUE(boxes.empty()) << key.option;
    }
    // The loop rewrote only "002"; the search, the row lookup and the ranges are as the drill-down
    // left them.
    EXPECT_EQ(stored(QStringLiteral("000")), search);
    EXPECT_EQ(stored(QStringLiteral("001")), row);
    EXPECT_EQ(rangeTexts(), ranged);
    EXPECT_EQ(Text(control("TxtSpmc")), QStringLiteral("矿泉水"));
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    // The next drill-down lists in the order chosen: by cost, largest first.
    run("OptXscb");
    drill(1);
    EXPECT_EQ(summaries(salesGrid()), QStringLiteral("乙甲丙"));
}

TEST_F(SalesDrillDownTest, OnlyDescendingTellsAnEmptyDetailAndPrintStaysAsTheDrillDownLeftIt)
{
    threeSales();
    struct Case
    {
        const char* option;
        const char* other;
        bool message;
    };
    // Only the descending direction shows a box when the detail comes out empty.
    const Case cases[] = {
        {"OptRksj", "OptJbmc", false}, {"OptJbmc", "OptRksl", false}, {"OptRksl", "OptRkje", false},
        {"OptRkje", "OptXscb", false}, {"OptXscb", "OptRksj", false}, {"OptPlss", "OptPljs", false},
        {"OptPljs", "OptPlss", true},
    };
    showWindow();
    searchAll();
    for (const Case& c : cases) {
        // An empty staff name, so each drill-down lists all three sales.
        SetText(control("TxtJbmc"), QString());
        drill(1);
        // A selected option is first moved away from so that the click below runs its handler.
        if (button(c.option)->isChecked())
            run(c.other);
        // Header, three sales and the totals row.
        ASSERT_EQ(salesGrid()->rows(), 5) << c.option;
        // A staff name taken as it stands, with a blank no sale matches.
        SetText(control("TxtJbmc"), QStringLiteral("张三 "));
        boxes.clear();
        run(c.option);
        // The trailing blank stays in the pattern, so no staff name matches and only the header is
        // left.
        EXPECT_EQ(salesGrid()->rows(), 1) << c.option;
        EXPECT_EQ(boxTexts(), c.message ? QStringList{NoneFound} : QStringList()) << c.option;
        EXPECT_TRUE(button("CmdPint")->isEnabled()) << c.option;
        // The staff name parameter is the box text wrapped in asterisks, blank included.
        EXPECT_TRUE(stored(QStringLiteral("002")).endsWith(QStringLiteral(",**,*张三 *"))) << c.option;
        EXPECT_EQ(savedQueries(), (QStringList{"000", "001", "002"})) << c.option;
    }
}

TEST_F(SalesDrillDownTest, ADetailSortComparesTheGoodsCodeWhole)
{
    threeSales();
    sale(QDate(2026, 1, 9), "00125", "S0001", "7", "0", "7", QStringLiteral("丁"));
    showWindow();
    searchAll();
    drill(goodsRow(QStringLiteral("G0001")));
    // Another code lists nothing: never that goods item's sales under the name clicked before.
    SetText(control("CboSpbm"), QStringLiteral("00125"));
    run("OptJbmc");
    // Only the header: the G0001 sales are not listed under the new code.
    EXPECT_EQ(salesGrid()->rows(), 1);
    // The name box still shows the item clicked before.
    EXPECT_EQ(Text(control("TxtSpmc")), QStringLiteral("矿泉水"));
    // Part of a code matches nothing.
    SetText(control("CboSpbm"), QStringLiteral("G000"));
    boxes.clear();
    // Ascending is still chosen, so the empty result shows no box.
    run("OptRksl");
    EXPECT_EQ(salesGrid()->rows(), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SalesDrillDownTest, AResetAfterOtherChoicesRunsAscendingThenTimeSilently)
{
    threeSales();
    showWindow();
    searchAll();
    drill(1);
    // With 升序 and 时间 still chosen the reset runs no sort: "002" keeps the clicked code.
    const QString detail = stored(QStringLiteral("002"));
    // The defaults are still selected, so the reset changes no option and no sort handler runs.
    run("CmdQcls");
    EXPECT_EQ(stored(QStringLiteral("002")), detail);

    searchAll();
    drill(1);
    run("OptPljs");
    run("OptRkje");
    boxes.clear();
    // Putting ascending and time back runs their handlers after the code box is emptied, and
    // neither shows a box.
    run("CmdQcls");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(button("OptPlss")->isChecked());
    EXPECT_TRUE(button("OptRksj")->isChecked());
    // The last handler run inside the reset stored its statement over the emptied code box.
    EXPECT_TRUE(stored(QStringLiteral("002")).contains(QStringLiteral(" order by d.hwsj|,2025-1-1,2026-12-14 23:59:59,**,**")));
    EXPECT_EQ(salesGrid()->rows(), 1);
    EXPECT_EQ(goodsGrid()->rows(), 1);
    EXPECT_FALSE(control("Fram2")->isEnabled());
    EXPECT_FALSE(control("Fram3")->isEnabled());
    EXPECT_FALSE(button("CmdPint")->isEnabled());
    EXPECT_EQ(focused(), control("TxtSpsl1"));
    // The reset leaves focus in the first range box with its first four characters selected.
    EXPECT_EQ(selectionOf(control("TxtSpsl1")), std::make_pair(0, 4));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(SalesDrillDownTest, WhileADrillDownWorksTheWindowIsHeldAndGivesEachControlItsStateBack)
{
    sale(QDate(2026, 1, 5), "G0001", "S0001", "1", "0", "1");
    showWindow();
    searchAll();
    SetText(control("TxtJbmc"), QStringLiteral("李"));
    QStringList enabledWhileShown;
    // Runs while the box is up: records every listed control that is still enabled, then clicks
    // exit, which must do nothing while the window is held.
    boxes.onShow([&](const MsgBoxCall&) {
        for (const char* name : {"CmdFind", "CmdQcls", "CmdHelp", "CmdExit", "MSFGrid1", "MSFGrid2", "Fram2", "Fram3",
                                 "CboSpbm", "CboJbbm"})
            if (control(name)->isEnabled())
                enabledWhileShown << QString::fromLatin1(name);
        click(button("CmdExit"));
    });
    // The staff name typed above matches no sale, so the drill-down shows its box and the callback
    // runs.
    drill(1);
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    EXPECT_EQ(enabledWhileShown, QStringList());
    // The exit clicked while the box was up did not close the window.
    EXPECT_NE(Form::loadedForm(QStringLiteral("FrmFdxs")), nullptr);
    // The frames as the drill-down gave them, print off, the rest as before.
    EXPECT_TRUE(control("Fram2")->isEnabled());
    EXPECT_TRUE(control("Fram3")->isEnabled());
    EXPECT_FALSE(button("CmdPint")->isEnabled());
    // Each held control is enabled again once the box is gone.
    for (const char* name : {"CmdFind", "CmdQcls", "CmdHelp", "CmdExit", "MSFGrid1", "MSFGrid2", "CboSpbm", "CboJbbm"})
        EXPECT_TRUE(control(name)->isEnabled()) << name;
}

}  // namespace
}  // namespace ms::test
