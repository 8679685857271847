#include "app/MdiFkvhy.h"
#include "core/Clock.h"
#include "core/Currency.h"
#include "forms/Form.h"
#include "support/Money.h"
#include "support/RealFileDialog.h"
#include "support/Screens.h"
#include "support/ShellDbEnv.h"
#include "support/Ui.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FileDialog.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListBox.h"
#include "widgets/MainWindowRef.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QMainWindow>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QScrollBar>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace ms::test {
namespace {

// The main window maximised on a screen of 1024 × 768 (the tests of this file run on one, at a
// scale of 1 and of 1.25), logged in as an administrator, over a file with a few rows of
// everything the windows list, under codes as a shop writes them ("H0000001").
class ScreensTest : public ShellDbEnv
{
protected:
    ScreensTest()
    {
        for (int i = 1; i <= 12; ++i) {
            const QString n = QString::number(i).rightJustified(2, u'0');
            insertRow(QStringLiteral("usepa"), {QStringLiteral("用户%1").arg(n), QStringLiteral("digest%1").arg(n),
                                                dao::Value::integer(i == 1 ? 1 : 2)});
            addMember(QStringLiteral("H00000%1").arg(n), QStringLiteral("会员%1").arg(n));
            insertRow(QStringLiteral("hw00"), {QStringLiteral("G00000%1").arg(n), QStringLiteral("商品%1").arg(n),
                                               QStringLiteral("饮料"), QStringLiteral("550ml"), QStringLiteral("杭州"),
                                               QStringLiteral("瓶"), Currency::fromInt(3), Currency(),
                                               QStringLiteral("  ")});
            insertRow(QStringLiteral("xs00"),
                      {QStringLiteral("S00000%1").arg(n), QStringLiteral("员工%1").arg(n), QStringLiteral("YG"),
                       QStringLiteral("男"), QDate(1990, 1, 1), QStringLiteral("110101199001010011"),
                       QStringLiteral("北京市东城区"), QStringLiteral("13800001111"), QStringLiteral(" "),
                       QDate(2020, 1, 1), QStringLiteral(" "), QStringLiteral("1")});
            for (const QString& kind : {QStringLiteral("A"), QStringLiteral("B")})
                insertRow(QStringLiteral("hw04"),
                          {kind + QStringLiteral("00000%1").arg(n), QStringLiteral("供货商%1").arg(n),
                           QStringLiteral("G00000%1").arg(n), QDateTime(Today(), QTime()), QDateTime(Today(), QTime()),
                           QStringLiteral("S00000%1").arg(n), Currency::fromInt(10), Currency(), kind, QStringLiteral("A"),
                           QStringLiteral(" ")});
        }
        // A contact due, so that the reminder list opens, as after a login that found it.
        insertRow(QStringLiteral("kh04"), {QStringLiteral("H0000001"), QDateTime(Today(), QTime()), QStringLiteral("回访"),
                                           QStringLiteral("1"), QStringLiteral(" "), QDateTime(Today(), QTime())});
        MaximiseOnSmallScreen(mainWindow());
        logInAs(1);
        menu(QStringLiteral("ZlTxHy"))->setEnabled(true);
        settle();
    }

    // Opens the window of the menu item, as the loaded window of that name.
    Form* open(const char* item, const char* name)
    {
        EXPECT_TRUE(trigger(menu(QString::fromLatin1(item)))) << item;
        settle();
        boxes.clear();
        return Form::loadedForm(QString::fromLatin1(name));
    }
};

// Every window of the menus as a shop reads it at 1024 × 768: whole in its place, every caption
// whole with its lines apart and clear of the boxes beside it, every box wide enough for what it
// shows, every list showing whole rows. MEMBERSTORE_SCREENS names a folder for their pictures.
TEST_F(ScreensTest, EveryWindowOfTheMenusReadsWholeOnASmallScreen)
{
    const std::pair<const char*, const char*> windows[] = {
        {"ZldlKh", "FrmHyzl"},   {"ZldlLx", "FrmHylx"},   {"ZldlYw", "FrmXszl"},   {"ZldlHw", "FrmSpqk"},
        {"ZldlCg", "FrmHwdd"},   {"ZldlRk", "FrmHwrk"},   {"ZldlFx", "FrmSpck"},   {"ZldlYs", "FrmHwyd"},
        {"ZldlXs", "FrmHwxs"},   {"LinkHy", "FrmLink"},   {"LinkXs", "FrmLink"},   {"LinkSp", "FrmLink"},
        {"ZlfdHy", "FrmFdhy"},   {"ZlfdXf", "FrmFdxf"},   {"ZlfdZh", "FrmFdzj"},   {"ZlfdSp", "FrmFdsp"},
        {"ZlfdKc", "FrmFdkc"},   {"ZlfdJy", "FrmFdjy"},   {"ZlfdRk", "FrmFdcr"},   {"ZlfdRc", "FrmFdrc"},
        {"ZlfdFx", "FrmFdfx"},   {"ZlfdXs", "FrmFdxs"},   {"ZlfdSx", "FrmFdsx"},   {"ZlfdYd", "FrmFddd"},
        {"ZlfdSr", "FrmSrcx"},   {"ZlfdLx", "FrmFdlx"},   {"ZlTxHy", "FrmTxlx"},   {"XtwhData", "Frmcopy"},
        {"XtwhQk", "FrmDele"},   {"XtwhPass", "Frmmmwh"}, {"XtwhHyzj", "FrmHyzj"}, {"XtwhHd", "FrmKhds"},
        {"XtwhSp", "FrmHwds"},   {"XtwhYh", "FrmYhzl"},   {"XtwhPi", "FrmJczl"},   {"XtsmYj", "FrmKvyj"},
        {"AboutKv", "frmAbout"},
    };
    // The sale's second row holds six fields across the window: its goods name shows six
    // characters whole.
    const std::map<std::string, ShownInstead> rowsTooShort = {{"FrmHwxs", {{QStringLiteral("TxtHWmc"), 6}}}};
    for (const auto& [item, name] : windows) {
        SCOPED_TRACE(std::string(item) + " " + name);
        Form* f = open(item, name);
        ASSERT_NE(f, nullptr);
        const auto instead = rowsTooShort.find(name);
        ExpectLaidOutWhole(f, instead == rowsTooShort.end() ? ShownInstead() : instead->second);
        SaveScreenshot(f->frameWidget(), QStringLiteral("%1-%2").arg(QString::fromLatin1(name), QString::fromLatin1(item)));
        f->Unload();
        settle();
        ASSERT_EQ(Form::loadedForm(QString::fromLatin1(name)), nullptr);
        logInAs(1);
    }
}

// What the windows open stands whole on the screen as well: the help window, the contact log and
// the recent purchases the sale window opens, a date picker's calendar, a combo's list and the file
// picker. MEMBERSTORE_SCREENS names a folder for their pictures.
TEST_F(ScreensTest, WhatTheWindowsOpenStandsWholeOnASmallScreen)
{
    const QRect screen = ProgramScreen()->availableGeometry();
    const auto expectOnScreen = [&](QWidget* popup, const char* what) {
        ASSERT_NE(popup, nullptr) << what;
        EXPECT_TRUE(popup->isVisible()) << what;
        const QRect frame = popup->window()->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << what << " (" << frame.x() << "," << frame.y() << " " << frame.width()
                                            << "×" << frame.height() << ") past the screen's working area";
    };
    const auto close = [this](Form* f) {
        f->Unload();
        settle();
        logInAs(1);
    };

    // The widest window's help, calendar and member list.
    Form* consumption = open("ZlfdXf", "FrmFdxf");
    ASSERT_NE(consumption, nullptr);
    click(child<QPushButton>(consumption, QStringLiteral("CmdHelp")));
    settle();
    Form* help = Form::loadedForm(QStringLiteral("FrmHelp"));
    ASSERT_NE(help, nullptr);
    ExpectLaidOutWhole(help);
    SaveScreenshot(help->frameWidget(), QStringLiteral("FrmHelp"));
    help->Unload();
    settle();
    auto* until = child<DatePicker>(consumption, QStringLiteral("TxtXfsj2"));
    QTest::mouseClick(until, Qt::LeftButton, {}, QPoint(until->width() - 4, until->height() / 2));
    settle();
    expectOnScreen(until->calendarWidget(), "the calendar");
    until->calendarWidget()->window()->close();
    auto* members = child<ComboBox>(consumption, QStringLiteral("CboHybm"));
    members->showPopup();
    settle();
    expectOnScreen(members->view(), "the member list");
    members->hidePopup();
    close(consumption);

    // The sale window's contact log and recent purchases of a member who bought this month.
    insertRow(QStringLiteral("hw01"), {Today(), QStringLiteral("G0000001"), QStringLiteral("H0000001"), QStringLiteral("  "),
                                       QStringLiteral("S0000001"), QStringLiteral("销售"), Currency(), Currency(),
                                       Currency::fromInt(1), Currency(), Currency::fromInt(3), QStringLiteral("4")});
    Form* sale = open("ZldlXs", "FrmHwxs");
    ASSERT_NE(sale, nullptr);
    for (const auto& [button, name] : {std::pair{"CmdLxdl", "FrmHylx"}, std::pair{"CmdLsxf", "FrmHyxf"}}) {
        SCOPED_TRACE(name);
        retype(child<QWidget>(sale, QStringLiteral("CboHybm")), QStringLiteral("H0000001"));
        click(child<QPushButton>(sale, QString::fromLatin1(button)));
        settle();
        Form* opened = Form::loadedForm(QString::fromLatin1(name));
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        ExpectLaidOutWhole(opened);
        SaveScreenshot(opened->frameWidget(), QString::fromLatin1(name) + QStringLiteral("-from-sale"));
        // Left as a clerk leaves it: the contact log by its exit button, the purchases by their close box.
        if (auto* exit = opened->findChild<QPushButton*>(QStringLiteral("CmdExit")))
            click(exit);
        else
            opened->subWindow()->close();
        settle();
        ASSERT_EQ(Form::loadedForm(QString::fromLatin1(name)), nullptr);
        ASSERT_TRUE(sale->isEnabled());
    }
    close(sale);

    // The backup window's file picker.
    Form* backup = open("XtwhData", "Frmcopy");
    ASSERT_NE(backup, nullptr);
    SetFileDialogHandler({});
    bool shown = false;
    WhenFileDialogShows([&](QFileDialog* d) {
        shown = true;
        expectOnScreen(d, "the file picker");
        d->reject();
    });
    click(child<QPushButton>(backup, QStringLiteral("CmdPath")));
    settle();
    EXPECT_TRUE(shown);
    close(backup);
}

// The box that says no stock-out was found repeats the goods name the clerk gave: a name pasted
// of hundreds of Chinese characters or of a code's letters and digits, or of thousands, stands in
// a box within the screen's working area, its button in sight. MEMBERSTORE_SCREENS names a folder
// for their pictures.
TEST_F(ScreensTest, TheBoxRepeatingALongPastedNameStandsOnTheScreen)
{
    const struct
    {
        const char* what;
        QString name;
    } cases[] = {
        {"500 Chinese characters", QStringLiteral("农夫山泉饮用天然水大瓶装二十四瓶").repeated(32).left(500)},
        {"a code of 500", QStringLiteral("AB12").repeated(125)},
        {"3000 Chinese characters", QStringLiteral("农夫山泉饮用天然水大瓶装").repeated(250)},
    };
    Form* stockOut = open("ZlfdFx", "FrmFdfx");
    ASSERT_NE(stockOut, nullptr);
    auto* name = child<QLineEdit>(stockOut, QStringLiteral("TxtSpmc"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::clipboard()->setText(c.name);
        name->clear();
        clickInto(name);
        pressKey(name, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(name->text(), c.name) << "the paste";
        const int shown = WithRealBoxes([&] { click(child<QPushButton>(stockOut, QStringLiteral("CmdFind"))); },
                                        [&](QMessageBox* box) {
                                            ExpectBoxWithinScreen(box, c.name + QStringLiteral(" 没有发生出商品的非销售出库行为"));
                                            SaveScreenshot(box, QStringLiteral("FrmFdfx-none-") + QString::fromLatin1(c.what));
                                        });
        EXPECT_EQ(shown, 1);
    }
    stockOut->Unload();
    settle();
}

// The boxes a look-up fills show what a shop keeps in them, the codes typed or picked as a clerk
// does: a goods name of eight characters (the sale window, whose second row holds six fields,
// shows its first six), a staff and a member name of four, the goods' size, unit and
// origin, prices, points and totals of thousands. MEMBERSTORE_SCREENS names a folder for their
// pictures.
TEST_F(ScreensTest, LookedUpValuesReadWhole)
{
    const QString goods = QStringLiteral("G1000001"), staff = QStringLiteral("S1000001"),
                  member = QStringLiteral("H1000001");
    insertRow(QStringLiteral("hw00"), {goods, QStringLiteral("精制加碘食用细盐"), QStringLiteral("日用百货"),
                                       QStringLiteral("500ML×24"), QStringLiteral("浙江杭州"), QStringLiteral("公斤"),
                                       Currency::fromInt(1234), Currency::fromInt(1000), QStringLiteral("  ")});
    insertRow(QStringLiteral("hw02"), {goods, Currency::fromInt(100), Currency::fromInt(100000), Currency(),
                                       Currency::fromInt(100)});
    insertRow(QStringLiteral("xs00"),
              {staff, QStringLiteral("欧阳明华"), QStringLiteral("OYMH"), QStringLiteral("男"), QDate(1990, 1, 1),
               QStringLiteral("110101199001010011"), QStringLiteral("北京市东城区"), QStringLiteral("13800001111"),
               QStringLiteral(" "), QDate(2020, 1, 1), QStringLiteral(" "), QStringLiteral("1")});
    addMember(member, QStringLiteral("司马文静"));
    insertRow(QStringLiteral("kh02"), {member, Currency::fromInt(1000), dao::Value()});
    insertRow(QStringLiteral("kh03"),
              {member, QDateTime(Today(), QTime()), QStringLiteral("存款"), Currency::fromInt(2000), Currency()});
    const auto enter = [](QWidget* box, const QString& text) {
        retype(box, text);
        pressEnter(box);
        settle();
    };
    const auto expectShown = [](Form* f, const char* box, int characters = -1) {
        auto* edit = child<QLineEdit>(f, QString::fromLatin1(box));
        ASSERT_NE(edit, nullptr) << box;
        EXPECT_FALSE(edit->text().isEmpty()) << box;
        EXPECT_EQ(ShownText(edit), characters < 0 ? edit->text() : edit->text().left(characters)) << box;
    };
    const auto close = [this](Form* f, const char* picture) {
        SaveScreenshot(f->frameWidget(), QString::fromLatin1(picture));
        f->Unload();
        settle();
        logInAs(1);
    };

    Form* price = open("XtwhSp", "FrmHwds");
    ASSERT_NE(price, nullptr);
    auto* codes = child<ListBox>(price, QStringLiteral("LisHwbm"));
    clickListRow(codes, int(listTexts(codes).indexOf(goods)));
    settle();
    for (const char* box : {"TxtHWmc", "TxtHwgg", "TxtHwcd", "TxtJldw", "TxtHwsj", "TxtHwds"})
        expectShown(price, box);
    close(price, "FrmHwds-filled");

    Form* sale = open("ZldlXs", "FrmHwxs");
    ASSERT_NE(sale, nullptr);
    enter(child<QWidget>(sale, QStringLiteral("CboHybm")), member);
    enter(child<QWidget>(sale, QStringLiteral("CboHwbm")), goods);
    enter(child<QWidget>(sale, QStringLiteral("CboJbbm")), staff);
    enter(child<QWidget>(sale, QStringLiteral("TxtXsdj")), QStringLiteral("1234"));
    enter(child<QWidget>(sale, QStringLiteral("TxtXssl")), QStringLiteral("1"));
    ASSERT_EQ(child<FlexGrid>(sale, QStringLiteral("MSFGrid"))->rows(), 2) << "the line was not added";
    for (const char* box : {"TxtHymc", "TxtKhds", "TxtXsdj", "TxtXslj"})
        expectShown(sale, box);
    SaveScreenshot(sale->frameWidget(), QStringLiteral("FrmHwxs-filled"));
    // The line added empties the goods and staff boxes: the next line fills them again.
    enter(child<QWidget>(sale, QStringLiteral("CboHwbm")), goods);
    enter(child<QWidget>(sale, QStringLiteral("CboJbbm")), staff);
    expectShown(sale, "TxtHWmc", 6);
    expectShown(sale, "TxtJbxm");
    close(sale, "FrmHwxs-filled-line");

    Form* purchase = open("ZldlCg", "FrmHwdd");
    ASSERT_NE(purchase, nullptr);
    enter(child<QWidget>(purchase, QStringLiteral("TxtDgsl")), QStringLiteral("1000"));
    enter(child<QWidget>(purchase, QStringLiteral("CboJbbm")), staff);
    enter(child<QWidget>(purchase, QStringLiteral("CboHwbm")), goods);
    for (const char* box : {"TxtDgsl", "TxtJbxm", "TxtHWmc"})
        expectShown(purchase, box);
    close(purchase, "FrmHwdd-filled");
}

// A box a look-up fills shows the text from its start, at the first look-up and again at a
// second one of the same item; so does a list box with typing after a pick from its list, the
// same pick again too. The names and numbers are longer than their boxes, as a shop's may be.
// MEMBERSTORE_SCREENS names a folder for their pictures.
TEST_F(ScreensTest, LookedUpAndPickedTextsShowTheirStartEveryTime)
{
    const QString goods = QStringLiteral("G1000001"), name = QStringLiteral("农夫山泉饮用天然水（大瓶装二十四瓶）"),
                  supplier = QStringLiteral("杭州农夫山泉饮用水有限公司第一分公司"),
                  purchase = QStringLiteral("CG2026121600001"), presale = QStringLiteral("YS2026121600002");
    insertRow(QStringLiteral("hw00"), {goods, name, QStringLiteral("日用百货"), QStringLiteral("500ML×24"),
                                       QStringLiteral("浙江杭州"), QStringLiteral("箱"), Currency::fromInt(1234),
                                       Currency::fromInt(10), QStringLiteral("  ")});
    for (const auto& [order, kind] : {std::pair{purchase, QStringLiteral("A")}, std::pair{presale, QStringLiteral("B")}})
        insertRow(QStringLiteral("hw04"), {order, supplier, goods, QDateTime(Today(), QTime()), QDateTime(Today(), QTime()),
                                           QStringLiteral("S0000001"), Currency::fromInt(10), Currency(), kind,
                                           QStringLiteral("A"), QStringLiteral(" ")});
    const auto enter = [](QWidget* box, const QString& text) {
        retype(box, text);
        pressEnter(box);
        settle();
    };
    const auto expectStart = [](Form* f, const char* name, const char* when) {
        auto* box = child<QWidget>(f, QString::fromLatin1(name));
        ASSERT_NE(box, nullptr);
        auto* combo = qobject_cast<QComboBox*>(box);
        QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(box);
        ASSERT_NE(edit, nullptr) << name;
        // A text the box holds whole shows from its start wherever the cursor stands.
        EXPECT_GT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width())
            << name << " " << when << " holds " << edit->text().toStdString() << " whole";
        EXPECT_EQ(ScrolledOutLeft(edit), 0) << name << " " << when << " shows " << ShownText(edit).toStdString();
    };
    const auto close = [this](Form* f, const char* picture) {
        SaveScreenshot(f->frameWidget(), QString::fromLatin1(picture));
        f->Unload();
        settle();
        logInAs(1);
    };
    // The same look-up or pick twice, the boxes read after each.
    const auto twice = [&](Form* f, const std::function<void()>& lookUp, std::initializer_list<const char*> boxes) {
        for (const char* when : {"the first time", "the second time"}) {
            lookUp();
            settle();
            for (const char* box : boxes)
                expectStart(f, box, when);
        }
    };
    const auto enterTwice = [&](Form* f, const char* codeBox, const QString& code, const char* nameBox) {
        twice(f, [&] { enter(child<QWidget>(f, QString::fromLatin1(codeBox)), code); }, {nameBox});
    };
    const auto pickTwice = [&](Form* f, const char* box, const QString& item) {
        auto* list = child<ComboBox>(f, QString::fromLatin1(box));
        twice(f, [&] { pickFromList(list, int(comboTexts(list).indexOf(item))); }, {box});
    };

    // 商品点数设定: a click on the code in the list.
    Form* price = open("XtwhSp", "FrmHwds");
    ASSERT_NE(price, nullptr);
    auto* codes = child<ListBox>(price, QStringLiteral("LisHwbm"));
    twice(price, [&] { clickListRow(codes, int(listTexts(codes).indexOf(goods))); }, {"TxtHWmc"});
    close(price, "FrmHwds-start");

    // 商品信息: the code and Enter fill boxes the clerk may then change.
    Form* master = open("ZldlHw", "FrmSpqk");
    ASSERT_NE(master, nullptr);
    enterTwice(master, "TxtHwbm", goods, "TxtHWmc");
    close(master, "FrmSpqk-start");

    // 商品销售: the goods code and Enter; the pre-sale order picked from its list.
    Form* sale = open("ZldlXs", "FrmHwxs");
    ASSERT_NE(sale, nullptr);
    enterTwice(sale, "CboHwbm", goods, "TxtHWmc");
    pickTwice(sale, "CboDdhm", presale);
    close(sale, "FrmHwxs-start");

    // 货物入库登录: the goods code and Enter; the purchase order picked from its list.
    Form* stockIn = open("ZldlRk", "FrmHwrk");
    ASSERT_NE(stockIn, nullptr);
    enterTwice(stockIn, "CboHwbm", goods, "TxtHWmc");
    pickTwice(stockIn, "CboDdhm", purchase);
    close(stockIn, "FrmHwrk-start");

    // 商品采购: the order's line clicked in the grid; the supplier picked from its list.
    Form* lines = open("ZldlCg", "FrmHwdd");
    ASSERT_NE(lines, nullptr);
    enter(child<QWidget>(lines, QStringLiteral("TxtDdhm")), purchase);
    auto* grid = child<FlexGrid>(lines, QStringLiteral("MSFGrid"));
    ASSERT_EQ(grid->rows(), 2) << "the order's line is not listed";
    twice(lines, [&] { clickGridRow(grid, 1); }, {"TxtHWmc", "CboHwly"});
    pickTwice(lines, "CboHwly", supplier);
    close(lines, "FrmHwdd-start");
}

// The menu bar reads as one bar under its items, its menus by level and locked while a window
// is open.
TEST_F(ScreensTest, TheMenuBarRunsUnbrokenUnderItsItems)
{
    ExpectMenuBarUnbroken(mainWindow()->menuBar());
    SaveScreenshot(mainWindow()->menuBar(), QStringLiteral("MenuBar"));
    Form* f = open("ZlfdSp", "FrmFdsp");
    ASSERT_NE(f, nullptr);
    ExpectMenuBarUnbroken(mainWindow()->menuBar());
    f->Unload();
    settle();
}

// A grid full of rows reads whole: the birthday list of every member.
TEST_F(ScreensTest, AGridFullOfRowsReadsWhole)
{
    auto* birthdays = open("ZlfdSr", "FrmSrcx");
    ASSERT_NE(birthdays, nullptr);
    child<DatePicker>(birthdays, QStringLiteral("TxtQssj"))->SetValue(QDate(Today().year(), 1, 1));
    child<DatePicker>(birthdays, QStringLiteral("TxtJzsj"))->SetValue(QDate(Today().year(), 12, 31));
    click(child<QPushButton>(birthdays, QStringLiteral("CmdSeek")));
    settle();
    auto* grid = child<FlexGrid>(birthdays, QStringLiteral("MSFGrid"));
    ASSERT_GE(grid->rows(), 13);
    ExpectGridReadsWhole(grid);
    SaveScreenshot(birthdays->frameWidget(), QStringLiteral("FrmSrcx-rows"));
    birthdays->Unload();
    settle();
}

// On a screen that leaves the main window less room than a working window takes (1024 × 768
// scaled by 1.25 holds 819 × 614), the main window scrolls the window into view: its last row
// of controls can be reached.
TEST_F(ScreensTest, AWindowTallerThanTheRoomLeftScrollsIntoView)
{
    mainWindow()->setGeometry(0, 0, 819, 560);
    settle();
    Form* sale = open("ZldlXs", "FrmHwxs");
    ASSERT_NE(sale, nullptr);
    auto* area = mainWindow()->findChild<QMdiArea*>(QStringLiteral("MdiArea"));
    ASSERT_NE(area, nullptr);
    QWidget* frame = sale->frameWidget();
    ASSERT_GT(frame->geometry().bottom(), area->viewport()->height()) << "the room is no smaller than the window";
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    settle();
    EXPECT_LE(frame->geometry().bottom(), area->viewport()->height());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
    settle();
    EXPECT_GE(frame->geometry().top(), 0);
    sale->Unload();
    settle();
}

// The sale of the largest bill the sale window is made for reads whole: a price and a bill total
// of 99,999.99, with the goods name beside them showing its first six characters.
// MEMBERSTORE_SCREENS names a folder for its picture.
TEST_F(ScreensTest, TheLargestBillReadsWholeInTheSaleWindow)
{
    const QString goods = QStringLiteral("G9000001"), largest = QStringLiteral("99,999.99");
    insertRow(QStringLiteral("hw00"), {goods, QStringLiteral("精制加碘食用细盐"), QStringLiteral("日用百货"),
                                       QStringLiteral("500ML×24"), QStringLiteral("浙江杭州"), QStringLiteral("公斤"),
                                       Money("99999.99"), Currency::fromInt(1), QStringLiteral("  ")});
    insertRow(QStringLiteral("hw02"), {goods, Currency::fromInt(10), Currency::fromInt(100000), Currency(),
                                       Currency::fromInt(10)});
    Form* sale = open("ZldlXs", "FrmHwxs");
    ASSERT_NE(sale, nullptr);
    const auto box = [sale](const char* name) { return child<QLineEdit>(sale, QString::fromLatin1(name)); };
    const auto enter = [&](const char* name, const QString& text) {
        QWidget* w = child<QWidget>(sale, QString::fromLatin1(name));
        retype(w, text);
        pressEnter(w);
        settle();
    };
    enter("CboHybm", QStringLiteral("H0000001"));
    enter("CboHwbm", goods);
    EXPECT_EQ(ShownText(box("TxtXsdj")), largest) << "the list price as the look-up proposes it";
    enter("CboJbbm", QStringLiteral("S0000001"));
    enter("TxtXsdj", QStringLiteral("99999.99"));
    enter("TxtXssl", QStringLiteral("1"));
    auto* grid = child<FlexGrid>(sale, QStringLiteral("MSFGrid"));
    ASSERT_EQ(grid->rows(), 2) << "the line was not added";
    EXPECT_EQ(ShownText(box("TxtXslj")), largest);
    EXPECT_EQ(ShownText(box("TxtXsdj")), largest) << "the price the line was sold at";
    enter("CboHwbm", goods);
    EXPECT_EQ(ShownText(box("TxtHWmc")), QStringLiteral("精制加碘食用"));
    SaveScreenshot(sale->frameWidget(), QStringLiteral("FrmHwxs-largest"));
    sale->Unload();
    settle();
}

// On a 1024 × 768 screen, at every scale, the sale window stands whole in the room the main window
// leaves it, maximised under a window manager's title bar: the rule that places it a third of the
// spare height down counts the title and menu bars.
TEST_F(ScreensTest, TheSaleWindowStandsInTheWorkingAreaOfA1024By768Screen)
{
    Form* sale = open("ZldlXs", "FrmHwxs");
    ASSERT_NE(sale, nullptr);
    auto* area = mainWindow()->findChild<QMdiArea*>(QStringLiteral("MdiArea"));
    ASSERT_NE(area, nullptr);
    const QRect frame = sale->frameWidget()->geometry();
    EXPECT_TRUE(area->viewport()->rect().contains(frame))
        << "the window (" << frame.x() << "," << frame.y() << " " << frame.width() << "×" << frame.height()
        << ") past the room of " << area->viewport()->width() << "×" << area->viewport()->height();
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    SaveScreenshot(mainWindow(), QStringLiteral("FrmHwxs-working-area"));
    sale->Unload();
    settle();
}

// The drop-down lists of the users, goods and staff show whole rows when they open.
TEST_F(ScreensTest, ADropDownListOpensOnWholeRows)
{
    const std::tuple<const char*, const char*, const char*> lists[] = {
        {"XtwhPass", "Frmmmwh", "Cboyhmc"}, {"ZlfdSx", "FrmFdsx", "CboSpbm"}, {"ZlfdSx", "FrmFdsx", "CboJbbm"}};
    for (const auto& [item, name, box] : lists) {
        SCOPED_TRACE(box);
        Form* f = open(item, name);
        ASSERT_NE(f, nullptr);
        auto* combo = child<ComboBox>(f, QString::fromLatin1(box));
        ASSERT_NE(combo, nullptr);
        ASSERT_GE(combo->ListCount(), 12);
        combo->showPopup();
        settle();
        ASSERT_TRUE(combo->view()->isVisible());
        ExpectWholeRows(combo->view());
        SaveScreenshot(combo->view()->window(), QStringLiteral("%1-%2-list").arg(QString::fromLatin1(name), QString::fromLatin1(box)));
        combo->hidePopup();
        f->Unload();
        settle();
        logInAs(1);
    }
}

// The code lists of 货物入库登录's 经办编码, 商品采购's 经办人员 and 商品销售's 会员编码 show a code of
// 20 characters, the longest the windows take, whole as they open, one of the widest letters too,
// standing within the screen's working area. MEMBERSTORE_SCREENS names a folder for their pictures.
TEST_F(ScreensTest, ACodeListShowsItsLongestCodesWhole)
{
    const QString codes[] = {QStringLiteral("S1234567890123456789"), QString(20, u'W'), QString(20, u'M')};
    for (const QString& code : codes) {
        insertRow(QStringLiteral("xs00"),
                  {code, QStringLiteral("欧阳明华"), QStringLiteral("OYMH"), QStringLiteral("男"), QDate(1990, 1, 1),
                   QStringLiteral("110101199001010011"), QStringLiteral("北京市东城区"), QStringLiteral("13800001111"),
                   QStringLiteral(" "), QDate(2020, 1, 1), QStringLiteral(" "), QStringLiteral("1")});
        addMember(code, QStringLiteral("司马文静"));
    }
    const std::tuple<const char*, const char*, const char*> lists[] = {
        {"ZldlRk", "FrmHwrk", "CboJbbm"}, {"ZldlCg", "FrmHwdd", "CboJbbm"}, {"ZldlXs", "FrmHwxs", "CboHybm"}};
    for (const auto& [item, name, box] : lists) {
        SCOPED_TRACE(std::string(name) + " " + box);
        Form* f = open(item, name);
        ASSERT_NE(f, nullptr);
        auto* combo = child<ComboBox>(f, QString::fromLatin1(box));
        ASSERT_NE(combo, nullptr);
        combo->showPopup();
        settle();
        for (const QString& code : codes)
            ExpectListItemWhole(combo, code);
        SaveScreenshot(combo->view()->window(), QStringLiteral("%1-%2-codes").arg(QString::fromLatin1(name), QString::fromLatin1(box)));
        combo->hidePopup();
        f->Unload();
        settle();
        logInAs(1);
    }
}

}  // namespace
}  // namespace ms::test
