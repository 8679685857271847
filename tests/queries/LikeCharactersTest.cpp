#include "queries/OrderQueriesEnv.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"

#include <functional>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// The query windows driven through their boxes: a search, a text typed or picked from a list, the
// goods codes a grid lists.
class QueryBoxesEnv : public OrderQueriesEnv
{
protected:
    // A stock-in and a sale of the goods item by staff member S0001, and an order line of it.
    void addStockInSaleAndOrder(const QString& goods)
    {
        addMovement({.goods = goods, .summary = QStringLiteral("购进"), .kind = QStringLiteral("2"),
                     .staff = QStringLiteral("S0001")});
        addMovement({.goods = goods, .summary = QStringLiteral("销售"), .kind = QStringLiteral("4"),
                     .staff = QStringLiteral("S0001")});
        addLine({.order = u'D' + goods, .goods = goods});
    }
    void run(const char* name)
    {
        click(button(name));
        settle();
    }
    void enter(const char* name, const QString& text)
    {
        QWidget* box = control(name);
        SetFocus(box);
        SetText(box, text);
        pressEnter(box);
        settle();
    }
    void pick(const char* name, const QString& item)
    {
        auto* box = control<ComboBox>(name);
        for (int i = 0; i < box->ListCount(); ++i)
            if (box->List(i) == item)
                box->SetListIndex(i);
        ASSERT_EQ(box->Text(), item);
    }
    // The goods codes of the grid's rows whose first column shows something (a totals row shows
    // nothing there).
    QStringList codes(const char* grid, int column) const
    {
        auto* g = control<FlexGrid>(grid);
        QStringList listed;
        for (int r = 1; r < g->rows(); ++r)
            if (!g->textMatrix(r, 0).isEmpty())
                listed << g->textMatrix(r, column);
        return listed;
    }
};

// Codes and names the windows and the import store as typed may hold the characters the engine's
// Like gives a meaning of its own: "[" opens a set, "#" stands for a digit. Picked from a list,
// filled in by a code's Enter, copied back by a drill-down, a member card or a contact row, such a
// text finds its own rows and no other; "*" and "?" stay the wildcards the boxes offer.
class LikeCharactersTest : public QueryBoxesEnv
{
protected:
    LikeCharactersTest()
    {
        addGoods(QStringLiteral("G[001"), QStringLiteral("矿泉水"));
        addGoods(QStringLiteral("G0002"), QStringLiteral("5#电池"));
        addGoods(QStringLiteral("G0003"), QStringLiteral("55电池"));  // what "#" as a digit would find too
        addStaff(QStringLiteral("S0001"), QStringLiteral("张三"));
        for (const char* code : {"G[001", "G0002", "G0003"}) {
            const QString goods = QString::fromLatin1(code);
            addStockInSaleAndOrder(goods);
            addMovement({.goods = goods});
        }
    }
};

TEST_F(LikeCharactersTest, AGoodsCodeOrNameTakenBackIntoABoxFindsItsOwnRows)
{
    struct Case
    {
        const char* what;
        const char* item;
        const char* window;
        std::function<void()> fill;  // how the text comes into the boxes
        const char* grid;
        int codeColumn;
        const char* code;  // the one goods item listed
    };
    const Case cases[] = {
        {"a code picked from the list", "ZlfdSp", "FrmFdsp",
         [this] {
             pick("CboSpbm", QStringLiteral("G[001"));
             SetText(control("TxtSpsj"), QStringLiteral("100"));
         },
         "MSFGrid", 0, "G[001"},
        {"a name with #", "ZlfdSp", "FrmFdsp",
         [this] {
             SetText(control("TxtHWmc"), QStringLiteral("5#电池"));
             SetText(control("TxtSpsj"), QStringLiteral("100"));
         },
         "MSFGrid", 0, "G0002"},
        {"a code picked from the list", "ZlfdYd", "FrmFddd", [this] { pick("CboSpbm", QStringLiteral("G[001")); },
         "MSFGrid", 3, "G[001"},
        {"a code and the name its Enter fills in", "ZlfdFx", "FrmFdfx",
         [this] { enter("CboSpbm", QStringLiteral("G[001")); }, "MSFGrid", 2, "G[001"},
        {"a code picked from the list", "ZlfdRc", "FrmFdrc", [this] { pick("CboSpbm", QStringLiteral("G[001")); },
         "MSFGrid", 2, "G[001"},
        {"a code picked from the list", "ZlfdSx", "FrmFdsx", [this] { pick("CboSpbm", QStringLiteral("G[001")); },
         "MSFGrid", 2, "G[001"},
        // The drill-down writes the clicked goods item's code and name into the boxes.
        {"a drill-down's code and name", "ZlfdRk", "FrmFdcr",
         [this] {
             run("CmdFind");
             auto* totals = control<FlexGrid>("MSFGrid1");
             for (int r = 1; r < totals->rows(); ++r)
                 if (totals->textMatrix(r, 0) == QStringLiteral("G[001"))
                     clickGridRow(totals, r);
             settle();
             ASSERT_EQ(Text(control("CboSpbm")), QStringLiteral("G[001"));
         },
         "MSFGrid1", 0, "G[001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + ": " + c.what);
        openWindow(c.item, c.window);
        c.fill();
        boxes.clear();
        run("CmdFind");
        EXPECT_EQ(codes(c.grid, c.codeColumn), QStringList{QString::fromUtf8(c.code)}) << boxTexts().join(u'/').toStdString();
        for (const QString& box : boxTexts())
            EXPECT_FALSE(box.contains(QStringLiteral("错误号码"))) << box.toStdString();
        run("CmdExit");
        boxes.clear();
    }
}

TEST_F(LikeCharactersTest, AMemberCardThenTheSearchFindsTheMemberWhoseNameHoldsThem)
{
    for (const char* name : {"张[三", "[VIP]张", "张#1"}) {
        SCOPED_TRACE(name);
        open().execute(QStringLiteral("delete from kh00"));
        open().execute(QStringLiteral("delete from kh02"));
        addMember(QStringLiteral("M0001"), QString::fromUtf8(name));
        insertRow(QStringLiteral("kh02"), {QStringLiteral("M0001"), Currency(), dao::Value()});
        openWindow("ZlfdHy", "FrmFdhy");
        control<DatePicker>("TxtRhsj1")->SetValue(QDate(1900, 1, 1));
        run("CmdFind");
        ASSERT_EQ(grid()->rows(), 2) << boxTexts().join(u'/').toStdString();
        clickGridRow(grid(), 1);
        settle();
        EXPECT_EQ(Text(control("TxtKhmc")), QString::fromUtf8(name));
        boxes.clear();
        run("CmdFind");
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||搜索到1条会员内容")});
        run("CmdExit");
        boxes.clear();
    }
}

TEST_F(LikeCharactersTest, AMembersDrillDownAndAContactRowCopiedBackFindThemAgain)
{
    addMember(QStringLiteral("M0001"), QStringLiteral("[VIP]张"));
    insertRow(QStringLiteral("hw01"), {QDateTime(QDate(2026, 3, 1), QTime()), QStringLiteral("G0002"), QStringLiteral("M0001"),
                                       QStringLiteral(" "), QStringLiteral("S0001"), QStringLiteral("销售"), Currency(),
                                       Currency(), Currency::fromInt(1), Currency(), Currency(), QStringLiteral("4")});
    insertRow(QStringLiteral("kh04"), {QStringLiteral("M0001"), QDateTime(QDate(2026, 12, 20), QTime()),
                                       QStringLiteral("[紧急回访"), QStringLiteral("2"), QStringLiteral("已回访"),
                                       QDateTime(QDate(2026, 12, 1), QTime())});

    // The consumption totals: a click writes the member's code and name into the boxes.
    openWindow("ZlfdXf", "FrmFdxf");
    run("CmdFind");
    ASSERT_EQ(control<FlexGrid>("MSFGrid1")->rows(), 2) << boxTexts().join(u'/').toStdString();
    clickGridRow(control<FlexGrid>("MSFGrid1"), 1);
    settle();
    ASSERT_EQ(Text(control("TxtHymc")), QStringLiteral("[VIP]张"));
    boxes.clear();
    run("CmdFind");
    EXPECT_EQ(gridTexts(control<FlexGrid>("MSFGrid1")), QStringList{QStringLiteral("M0001|[VIP]张")})
        << boxTexts().join(u'/').toStdString();
    run("CmdExit");

    // The contact query: a row copied back finds its contact again.
    openWindow("ZlfdLx", "FrmFdlx");
    run("CmdSeek");
    ASSERT_EQ(grid()->rows(), 2) << boxTexts().join(u'/').toStdString();
    clickGridRow(grid(), 1);
    settle();
    ASSERT_EQ(Text(control("TxtLxnr")), QStringLiteral("[紧急回访"));
    boxes.clear();
    run("CmdSeek");
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(grid()->rows(), 2);
}

// One rule for every box of every window that lists movements, sales or order lines: "#" and "["
// stand for themselves, "*" and "?" are the clerk's wildcards. A size written into a name (5#电池)
// or a code holding brackets, picked from the list or typed, lists that goods item's own stock-in,
// sale or order line, not the items "#" as a digit or "[...]" as a set would find.
class OnePatternRuleTest : public QueryBoxesEnv
{
protected:
    OnePatternRuleTest()
    {
        addStaff(QStringLiteral("S0001"), QStringLiteral("张三"));
        const std::pair<const char*, const char*> goods[] = {
            {"G5#01", "5#电池"}, {"G5501", "551电池"}, {"G5001", "500折"}, {"G[V]001", "[V]矿泉水"},
            {"GV001", "矿泉水"}, {"G[1]", "[1]可乐"},  {"G1", "可乐"},
        };
        for (const auto& [code, name] : goods) {
            const QString g = QString::fromUtf8(code);
            addGoods(g, QString::fromUtf8(name));
            addStockInSaleAndOrder(g);
        }
    }
};

TEST_F(OnePatternRuleTest, EveryWindowTakesHashAndBracketAsThemselvesAndStarAndQuestionMarkAsWildcards)
{
    struct Window
    {
        const char* what;
        const char* item;
        const char* name;
        std::function<void()> prepare;
        const char* grid;
        int codeColumn;
    };
    const Window windows[] = {
        {"the movement list's stock-ins", "ZlfdRc", "FrmFdrc", [] {}, "MSFGrid", 2},
        {"the movement list's sales", "ZlfdRc", "FrmFdrc", [this] { run("OptSpck"); }, "MSFGrid", 2},
        {"the sales totals", "ZlfdXs", "FrmFdxs", [this] { SetText(control("TxtSpsl2"), QStringLiteral("100")); },
         "MSFGrid1", 0},
        {"the order-line query", "ZlfdYd", "FrmFddd", [] {}, "MSFGrid", 3},
        // The windows beside them, which took the text so already.
        {"the in/out totals", "ZlfdRk", "FrmFdcr", [] {}, "MSFGrid1", 0},
        {"the sales list", "ZlfdSx", "FrmFdsx", [] {}, "MSFGrid", 2},
    };
    struct Case
    {
        const char* what;
        const char* box;
        bool picked;  // from the box's list, else typed
        const char* text;
        QStringList found;
    };
    const Case cases[] = {
        {"a code with # picked", "CboSpbm", true, "G5#01", {"G5#01"}},
        {"a name with # typed", "TxtSpmc", false, "5#电池", {"G5#01"}},
        {"a code with [V] picked", "CboSpbm", true, "G[V]001", {"G[V]001"}},
        {"a code with [1] picked", "CboSpbm", true, "G[1]", {"G[1]"}},
        {"[V] typed", "CboSpbm", false, "[V]", {"G[V]001"}},
        {"? beside # typed", "CboSpbm", false, "G?#01", {"G5#01"}},
        {"? typed", "CboSpbm", false, "G5?01", {"G5#01", "G5001", "G5501"}},
        {"* typed", "TxtSpmc", false, "5*池", {"G5#01", "G5501"}},
    };
    for (const Window& w : windows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.what) + ": " + c.what);
            openWindow(w.item, w.name);
            w.prepare();
            if (c.picked)
                pick(c.box, QString::fromUtf8(c.text));
            else
                SetText(control(c.box), QString::fromUtf8(c.text));
            boxes.clear();
            run("CmdFind");
            QStringList listed = codes(w.grid, w.codeColumn);
            listed.sort();
            EXPECT_EQ(listed, c.found) << boxTexts().join(u'/').toStdString();
            run("CmdExit");
            boxes.clear();
        }
    }
}

}  // namespace
}  // namespace ms::test
