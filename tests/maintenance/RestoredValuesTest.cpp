/*
 * Restores a backup built row by row into the data file through the backup window, then opens the
 * windows that read the data from their menu items and drives each one from a table of steps.
 * `drive` collects what each window shows: grid cells, list items, date picker texts, message box
 * prompts and the report files written since the last window. It passes the texts and the
 * workbooks to the callbacks in a `Seen`, which each test sets to its own check. The backup is
 * filled first, so `storedTexts` is set before `expectWhole` compares against it. `newReports`
 * sets a baseline at the start of `drive`, so each window's reports are told apart from earlier
 * ones.
 */
#include "core/Clock.h"
#include "core/Currency.h"
#include "core/ReportFolder.h"
#include "forms/Form.h"
#include "maintenance/BackupWindowEnv.h"
#include "print/PdfPrintPage.h"
#include "print/PrintPage.h"
#include "store/Schema.h"
#include "support/PdfFile.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/ListBox.h"
#include "workbook/WorkbookReader.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <functional>

namespace ms::test {
namespace {

// Characters the program's writers put into its texts: the import takes a cell's text as it is
// (tabs, line breaks and other control characters, through a workbook's escapes too), a box
// takes them pasted (all but line breaks and NUL), and builds whose boxes pasted a NUL kept it;
// and a text that reads like a workbook's escape, which anyone may type.
QString odd(const char* base, int size)
{
    // Appends tab, line feed, carriage return, 0x01, 0x1f, DEL, U+0085, a NUL and the escape-like
    // text, then cuts to size. For example, odd("H0001", 20) is 5+7+1+7 = 20 characters, so it
    // stays whole. odd("张", 10) keeps 1+7+1 and only the "_" of the escape. odd("1000", 10) is cut
    // before its NUL.
    return (QString::fromUtf8(base) + QString::fromUtf16(u"\t\n\r\x01\x1f\x7f\x85") + QChar(u'\0')
            + QStringLiteral("_x0041_"))
        .left(size);
}

// True for the escape-like text or any C0 control, DEL or C1 control. A text cut inside the escape
// still counts, through its control characters.
bool holdsOddCharacter(const QString& text)
{
    return text.contains(QStringLiteral("_x0041_")) || std::any_of(text.begin(), text.end(), [](QChar c) {
               // 0x7f to 0x9f covers DEL and the C1 range, so the U+0085 that odd adds is caught.
               return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0);
           });
}

// The codes themselves carry control characters, so every lookup by code must match a key holding
// them. Each base is five characters, so each code fills all 20 characters and nothing is cut.
const QString MemberCode = odd("H0001", 20), StaffCode = odd("S0001", 20), GoodsCode = odd("G0001", 20);
// "A01" and "B01" give 18 characters, so both orders keep the whole escape text.
const QString PurchaseOrder = odd("A01", 20), PreSaleOrder = odd("B01", 20);
// A two-character sex holding 0x01, so fillOdd records it among the stored texts like the longer
// odd texts.
const QString Sex = QString::fromUtf16(u"男\x01");

// Every odd text the backup holds, as it was written.
QStringList& storedTexts()
{
    // Function-local static, shared by the static fillOdd and the free expectWhole. oddBackup
    // clears it, so it only ever holds the latest odd backup's texts.
    static QStringList texts;
    return texts;
}

// A text with an odd character is a stored text whole, after the label it may follow: nothing cut
// at a NUL, no escape read as another character.
void expectWhole(const QString& where, const QString& text)
{
    // Texts with no odd character pass unchecked, so headers, numbers and dates need not be stored
    // texts.
    if (!holdsOddCharacter(text))
        return;
    // endsWith rather than equality lets a label come before the text. A text cut at its NUL ends
    // with a shorter piece and matches no stored text unless another stored text is that piece.
    const bool whole = std::any_of(storedTexts().begin(), storedTexts().end(),
                                   [&](const QString& stored) { return text.endsWith(stored); });
    // Printed as hex because the control characters would not show in the failure message.
    EXPECT_TRUE(whole) << where.toStdString() << ": " << text.toUtf8().toHex(' ').toStdString();
}

// A small picture as the picture window stores one.
QByteArray picture()
{
    // Encodes an 8×8 blue image as PNG into memory. The buffer writes straight into `bytes`, which
    // then goes into the usezl row as a blob.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One action on a named child of the window. `drive` casts the control by kind with static_cast,
// so the name must belong to a widget of the class that kind uses.
struct Step
{
    enum Kind {
        Pick,      // choose the list's item that starts with the text, and Enter
        Enter,     // the text into the box, and Enter
        Set,       // the text into the box
        Click,     // the button
        Rows,      // a click on each row of the grid, which shows rows
        ListRows,  // a click on each row of the list, which shows rows
        From,      // the date picker set that many days before today
        Day,       // the date picker set to the day written yyyy-m-d
        Shows,     // the box holds the text
    } kind;
    // Object name, looked up among the form's children.
    const char* control;
    // Its meaning depends on kind: the item's prefix for Pick, the text typed for Enter and Set, a
    // day count for From, "yyyy-m-d" for Day, and the expected text for Shows. It is unused for
    // Click, Rows and ListRows.
    QString text = {};
};

// A window opened from its menu item and driven by its steps.
struct Window
{
    // Object name of the menu action that opens the window, passed to menu().
    const char* item;
    // Form name that Form::loadedForm finds once the menu item has run.
    const char* name;
    std::vector<Step> steps;
    QStringList boxes = {};  // every box the steps show, in order
    // Each entry must equal one collected text exactly: a grid cell or a date picker's text after
    // some step. List items are handed to `Seen` but are not collected here.
    QStringList shown = {};  // texts its grids, lists and boxes show somewhere
};

// Compared as a whole prompt. Its folder is written out in full, unlike printed(), which is built
// from ReportFolder().
const QString Exported = QStringLiteral("生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收");

// The prompt of a print with no printer: the native path of a PDF in the report folder, named by
// the heading and a fixed stamp.
QString printed(const char* heading)
{
    return QStringLiteral("没有找到打印机，打印内容已存放在")
        + QDir::toNativeSeparators(ReportFolder() + u'/' + QString::fromUtf8(heading) + QStringLiteral(" 2026-12-14 10-00-00.pdf"));
}

// Every text a window shows in its grids and lists, and each workbook it writes, as they come.
struct Seen
{
    // The defaults do nothing, so a test only sets the checks it needs.
    std::function<void(const QString& where, const QString& text)> text = [](const QString&, const QString&) {};
    std::function<void(const QString& path)> workbook = [](const QString&) {};
};

// The data file restored from a backup through the backup window, and every window that reads what
// it holds driven over it; documents are printed as on a system without a printer.
class RestoredValuesTest : public BackupWindowEnv
{
protected:
    RestoredValuesTest() : BackupWindowEnv(0)
    {
        // Every printed page becomes a PDF, so each print leaves a file that drive checks for
        // completeness. The previous factory is kept so the destructor can put it back.
        previous_ = SetPrintPageFactory([](const QString& heading) { return std::make_unique<PdfPrintPage>(heading); });
    }
    // Put back on teardown so later tests print through whichever factory was set before.
    ~RestoredValuesTest() override { SetPrintPageFactory(std::move(previous_)); }

    using Row = std::function<void(const char* table, const dao::Params& values)>;

    // A backup of today's format in d:\ under the name, its rows those the filler gives `row`.
    QString backup(const QString& name, const std::function<void(const Row& row, dao::Database& db)>& fill)
    {
        // The file is created fresh with the program's key, then gets every table and index the
        // schema has, so the restore takes it as today's format.
        const QString path = inD(name);
        dao::Database db = dao::Database::create(path, DatabaseKey());
        for (const dao::TableDef& t : SchemaTables())
            db.createTable(t);
        EnsureUnlistedIndexes(db);
        // The filler gets an insert callback and the database, for the tables it must create
        // itself.
        fill(
            [&db](const char* table, const dao::Params& values) {
                // One "?" per value, so each row must give every column in the table's order.
                QStringList marks;
                for (size_t i = 0; i < values.size(); ++i)
                    marks << QStringLiteral("?");
                db.execute(QStringLiteral("insert into %1 values (%2)").arg(QString::fromUtf8(table), marks.join(u',')),
                           values, dao::ExecOption::FailOnError);
            },
            db);
        // Returned for restore() to pick in the file dialog.
        return path;
    }

    // A backup whose texts hold those characters in every column a writer fills from the import or
    // a box, with the Nulls the program writes (a points row's photo, the shop's picture row but for
    // its picture).
    QString oddBackup()
    {
        // Cleared first so a text from an earlier odd backup cannot make a cut text look whole.
        storedTexts().clear();
        // The filler ignores the database; every table it fills comes from the schema.
        return backup(QStringLiteral("odd.mdb"), [](const Row& insert, dao::Database&) { fillOdd(insert); });
    }

    static void fillOdd(const Row& insert)
    {
        // Records each text value holding an odd character before inserting. The stored list is
        // then exactly what was written, cut to its size.
        const auto row = [&insert](const char* table, const dao::Params& values) {
            for (const dao::Value& v : values)
                if (v.kind() == dao::Value::Kind::Text && holdsOddCharacter(v.toText()))
                    storedTexts() << v.toText();
            insert(table, values);
        };
        // `today` fills the date columns; `day` is the same day at midnight, for the timestamp
        // columns.
        const QDate today = Today();
        const QDateTime day(today, QTime());
        row("usepa", {QStringLiteral("管理员"), QStringLiteral("digest"), dao::Value::integer(1)});
        // Sizes of 20 or more keep the whole escape. For example, odd("帐号", 100) is 2+7+1+7 = 17
        // characters.
        row("uselz", {odd("本店", 50), odd("税号", 20), odd("地址", 50), odd("电话", 50), odd("银行", 50), odd("帐号", 100)});
        // Only the picture column holds a value; the others are Null.
        row("usezl", {dao::Value(), dao::Value(), dao::Value(), picture(), dao::Value()});
        // The member row is keyed by MemberCode, so the member windows reach it by the odd code.
        // The birthday is two days short of 30 years back.
        row("kh00", {MemberCode, odd("张", 10), odd("ZS", 10), Sex, today.addYears(-30).addDays(2),
                     odd("1101", 20), odd("单位", 150), odd("地址", 150), odd("0101234", 50), odd("a@b.cn", 200),
                     today.addDays(-10), odd("1000", 10), odd("备注", 1000), QStringLiteral("1")});
        // Member balance of 5, with a Null last column.
        row("kh02", {MemberCode, Currency::fromInt(5), dao::Value()});
        // A deposit of 100 by the member, timestamped today at midnight.
        row("kh03", {MemberCode, day, QStringLiteral("存款"), Currency::fromInt(100), Currency()});
        // A contact with odd content and result, its state "2", dated today at midnight.
        row("kh04", {MemberCode, day, odd("回访", 240), QStringLiteral("2"), odd("结果", 240), day});
        // The staff row, keyed by StaffCode, which the staff window and the sale's staff pick use.
        row("xs00", {StaffCode, odd("员工", 10), odd("YG", 10), Sex, today.addYears(-30).addDays(3),
                     odd("1101", 20), odd("地址", 100), odd("138", 50), odd("m@x.cn", 200), today.addDays(-10),
                     odd("备注", 100), QStringLiteral("1")});
        // Goods row keyed by GoodsCode, with odd texts in each descriptive column.
        row("hw00", {GoodsCode, odd("商品", 100), odd("饮料", 100), odd("550ml", 100), odd("杭州", 150), odd("瓶", 100),
                     Currency::fromInt(3), Currency::fromInt(1), odd("用途", 240)});
        // Stock figures for the same goods code.
        row("hw02", {GoodsCode, Currency::fromInt(10), Currency::fromInt(20), Currency::fromInt(1), Currency::fromInt(9)});
        const QString blank = QStringLiteral(" ");
        // A stock-in against PurchaseOrder, with one space in the member column it leaves unused.
        row("hw01", {day, GoodsCode, blank, PurchaseOrder, StaffCode, QStringLiteral("入库"), Currency::fromInt(10),
                     Currency::fromInt(20), Currency(), Currency(), Currency(), QStringLiteral("2")});
        // A sale of one unit to the member. The order column holds two spaces.
        row("hw01", {day, GoodsCode, MemberCode, QStringLiteral("  "), StaffCode, QStringLiteral("销售"), Currency(),
                     Currency(), Currency::fromInt(1), Currency(), Currency::fromInt(3), QStringLiteral("4")});
        // A loss with blanks for member, order and staff, and an odd text as its kind.
        row("hw01", {day, GoodsCode, blank, blank, blank, odd("报损", 50), Currency(), Currency(), Currency::fromInt(1),
                     Currency(), Currency(), QStringLiteral("3")});
        // One order of kind "A" under PurchaseOrder and one of kind "B" under PreSaleOrder. These
        // are the codes the order windows search by.
        for (const auto& [order, kind] : {std::pair{PurchaseOrder, "A"}, {PreSaleOrder, "B"}})
            row("hw04", {order, odd("供货商", 100), GoodsCode, day, day, StaffCode, Currency::fromInt(10), Currency(),
                         QString::fromLatin1(kind), QStringLiteral("A"), odd("说明", 1000)});
    }

    // Restores the backup through the backup window.
    void restore(const QString& backup)
    {
        // Opens the backup window, switches it to restore and copies from the backup. Any message
        // box fails the test.
        Frmcopy* w = openWindow();
        selectRestore(w);
        copyWith(w, backup);
        ASSERT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        // The backup window is closed and events settle before logging in again, so the next menu
        // runs on the restored file.
        w->Unload();
        settle();
        logInAs(1);
    }

    // Opens each window from its menu, runs its steps and closes it: no box but those it lists, every
    // text it lists shown, every document it prints whole, each workbook it writes handed on.
    void drive(const std::vector<Window>& windows, const Seen& seen)
    {
        // Called for its side effect: reports already in the folder join the seen list and are not
        // charged to the first window.
        newReports();
        // Enabled here so triggering it does not depend on the state the login left it in.
        menu(QStringLiteral("ZlTxHy"))->setEnabled(true);
        for (const Window& window : windows) {
            SCOPED_TRACE(std::string(window.item) + " " + window.name);
            const QString name = QString::fromLatin1(window.name);
            // Cleared per window so each window's expected boxes list only its own prompts.
            boxes.clear();
            ASSERT_TRUE(trigger(menu(QString::fromLatin1(window.item))));
            settle();
            Form* f = Form::loadedForm(name);
            ASSERT_NE(f, nullptr);
            QStringList texts;
            // Dates shown at any point count, since pickers' texts are collected after every step.
            for (const Step& s : window.steps) {
                SCOPED_TRACE(s.control);
                QWidget* control = child<QWidget>(f, QString::fromLatin1(s.control));
                ASSERT_NE(control, nullptr);
                switch (s.kind) {
                // Takes the first item starting with the text, so "H0001" finds the odd member
                // code that follows it with control characters.
                case Step::Pick: {
                    auto* box = static_cast<ComboBox*>(control);
                    int item = 0;
                    while (item < box->ListCount() && !box->List(item).startsWith(s.text))
                        ++item;
                    // No such item ends this window's run.
                    ASSERT_LT(item, box->ListCount());
                    box->SetListIndex(item);
                    pressEnter(box);
                    break;
                }
                case Step::Enter:
                    // Types the whole text, odd characters included, as a paste would.
                    SetText(control, s.text);
                    pressEnter(control);
                    break;
                case Step::Set: SetText(control, s.text); break;
                case Step::Click: click(static_cast<QAbstractButton*>(control)); break;
                // The text is a day count: "30" sets thirty days before today, "0" sets today.
                case Step::From: static_cast<DatePicker*>(control)->SetValue(Today().addDays(-s.text.toInt())); break;
                case Step::Day: static_cast<DatePicker*>(control)->SetValueText(s.text); break;
                // An exact match, so a name cut at its NUL or with an escape read differently
                // fails.
                case Step::Shows: EXPECT_EQ(Text(control), s.text); break;
                case Step::Rows: {
                    auto* grid = static_cast<FlexGrid*>(control);
                    // Each row arrives as one string with cells split on '|'. Every cell goes to
                    // the callback and to the collected texts.
                    const QStringList rows = gridTexts(grid);
                    ASSERT_FALSE(rows.isEmpty());
                    for (const QString& r : rows)
                        for (const QString& cell : r.split(u'|')) {
                            seen.text(QStringLiteral("grid"), cell);
                            texts << cell;
                        }
                    // Row 0 is skipped. After each data row is clicked, the pickers' texts are
                    // collected, so dates a row loads count as shown.
                    for (int r = 1; r < grid->rows(); ++r) {
                        clickGridRow(grid, r);
                        settle();
                        for (const DatePicker* box : f->findChildren<DatePicker*>())
                            texts << box->text();
                    }
                    break;
                }
                case Step::ListRows: {
                    // List items go only to the callback; the pickers after each click are
                    // collected.
                    auto* list = static_cast<ListBox*>(control);
                    ASSERT_GT(list->ListCount(), 0);
                    for (int r = 0; r < list->ListCount(); ++r) {
                        seen.text(QStringLiteral("list"), list->List(r));
                        clickListRow(list, r);
                        settle();
                        for (const DatePicker* box : f->findChildren<DatePicker*>())
                            texts << box->text();
                    }
                    break;
                }
                }
                settle();
                // Checked after every step, so a step that closes the window fails where it
                // happens.
                ASSERT_NE(Form::loadedForm(name), nullptr);
                for (const DatePicker* box : f->findChildren<DatePicker*>())
                    texts << box->text();
            }
            // Prompts are compared as an ordered whole, so an extra, missing or reordered box
            // fails.
            QStringList shown;
            for (const MsgBoxCall& box : boxes.calls())
                shown << box.prompt;
            EXPECT_EQ(shown, window.boxes);
            for (const QString& text : window.shown)
                EXPECT_TRUE(texts.contains(text))
                    << text.toStdString() << " is not shown in " << texts.join(u' ').toStdString();
            // A PDF must be complete; any other new file is taken as a workbook and handed on.
            for (const QString& report : newReports()) {
                const QString path = ReportFolder() + u'/' + report;
                if (report.endsWith(QLatin1String(".pdf")))
                    EXPECT_TRUE(PdfFile(path).complete()) << report.toStdString();
                else
                    seen.workbook(path);
            }
            // The form is looked up again by name to unload it, then the run logs in again before
            // the next window.
            Form::loadedForm(name)->Unload();
            settle();
            logInAs(1);
        }
    }

    // The workbooks and documents written since the last call.
    QStringList newReports()
    {
        // Only names are compared, so a report written over an existing name is not seen as new.
        QStringList fresh;
        for (const QString& name : QDir(ReportFolder()).entryList(QDir::Files))
            if (!reports_.contains(name))
                fresh << name;
        // Accumulates over calls, so each call returns only what appeared since the previous one.
        reports_ += fresh;
        return fresh;
    }

private:
    // The factory in force before this test, given back on teardown.
    PrintPageFactory previous_;
    QStringList reports_;
};

TEST_F(RestoredValuesTest, EveryWindowReadsSearchesClicksExportsAndPrintsThemWithoutAnErrorAndWhole)
{
    // The odd backup must be built and restored before driving, since it fills the stored texts
    // expectWhole checks against.
    restore(oddBackup());
    using K = Step;
    // Shows steps expect the odd texts as stored, and Pick steps use the plain prefixes of the odd
    // codes.
    const std::vector<Window> windows = {
        {"ZldlKh", "FrmHyzl",
         {{K::Enter, "CboHybm", MemberCode}, {K::Shows, "TxtKhmc", odd("张", 10)}, {K::ListRows, "LisHymc"}}},
        {"ZldlLx", "FrmHylx", {{K::Pick, "CboHybm", "H0001"}, {K::Rows, "MSFGrid"}}},
        {"ZldlYw", "FrmXszl",
         {{K::Enter, "CboHybm", StaffCode}, {K::Shows, "TxtKhmc", odd("员工", 10)}, {K::ListRows, "LisHymc"}}},
        {"ZldlHw", "FrmSpqk", {{K::Enter, "TxtHwbm", GoodsCode}, {K::Shows, "TxtHWmc", odd("商品", 100)}}},
        {"ZldlCg", "FrmHwdd", {{K::Enter, "TxtDdhm", PurchaseOrder}, {K::Rows, "MSFGrid"}}},
        {"ZldlRk", "FrmHwrk", {{K::Pick, "CboDdhm", "A01"}, {K::Pick, "CboHwbm", "G0001"}, {K::Rows, "MSFGrid"}}},
        {"ZldlFx", "FrmSpck", {{K::Pick, "CboSpbm", "G0001"}, {K::Rows, "MSFGrid"}}},
        {"ZldlYs", "FrmHwyd", {{K::Enter, "TxtDdhm", PreSaleOrder}, {K::Rows, "MSFGrid"}}},
        {"ZldlXs", "FrmHwxs",
         {{K::Pick, "CboHybm", "H0001"}, {K::Pick, "CboDdhm", "B01"}, {K::Pick, "CboHwbm", "G0001"},
          {K::Pick, "CboJbbm", "S0001"}, {K::Enter, "TxtXssl", "1"}, {K::Click, "CmdSave"}},
         {"货物与收款相符吗？", "打印销售清单", printed("会员消费明细")}},
        {"ZlfdHy", "FrmFdhy", {{K::Click, "CmdFind"}, {K::Rows, "MSFGrid"}, {K::Click, "CmdPint"}},
         {"搜索到1条会员内容", Exported}},
        {"ZlfdXf", "FrmFdxf",
         {{K::Set, "TxtXfje2", "100000"}, {K::Click, "CmdFind"}, {K::Rows, "MSFGrid1"}, {K::Rows, "MSFGrid2"},
          {K::Click, "CmdPint"}},
         {"搜索到 2　条会员消费记录", "确认打印吗？", printed("会员历史消费明细")}},
        {"ZlfdZh", "FrmFdzj", {{K::Pick, "CboHybm", "H0001"}, {K::Click, "CmdSeek"}, {K::Rows, "MSFGrid"}, {K::Click, "CmdPrin"}},
         {"确认打印吗？", printed("会员资金使用情况表")}},
        {"ZlfdSp", "FrmFdsp",
         {{K::Set, "CboSpbm", "G"}, {K::Set, "TxtSpsj", "1000"}, {K::Set, "TxtSpds", "1000"}, {K::Click, "CmdFind"},
          {K::Rows, "MSFGrid"}, {K::Click, "CmdPint"}},
         {"搜索到1条符合条件的商品内容", Exported}},
        {"ZlfdKc", "FrmFdkc",
         {{K::Pick, "CboSpbm", "G0001"}, {K::From, "TxtQssj", "30"}, {K::From, "TxtJzsj", "0"}, {K::Click, "CmdFind"},
          {K::Rows, "MSFGrid"}, {K::Click, "CmdPint"}},
         {Exported}},
        {"ZlfdJy", "FrmFdjy", {{K::Rows, "MSFGrid"}}},
        {"ZlfdRk", "FrmFdcr",
         {{K::Set, "TxtSpsl2", "100000"}, {K::Set, "TxtSpje2", "100000"}, {K::Click, "CmdFind"}, {K::Rows, "MSFGrid1"},
          {K::Rows, "MSFGrid2"}, {K::Click, "CmdPint"}},
         {"搜索到 1 条符合查询条件的内容", Exported}},
        {"ZlfdRc", "FrmFdrc", {{K::Click, "CmdFind"}, {K::Rows, "MSFGrid"}, {K::Click, "CmdPint"}},
         {"搜索到 1 条符合查询条件的内容", Exported}},
        {"ZlfdFx", "FrmFdfx", {{K::Click, "CmdFind"}, {K::Rows, "MSFGrid"}, {K::Click, "CmdPint"}}, {Exported}},
        {"ZlfdXs", "FrmFdxs",
         {{K::Set, "TxtSpsl2", "100000"}, {K::Set, "TxtSpje2", "100000"}, {K::Click, "CmdFind"}, {K::Rows, "MSFGrid1"},
          {K::Rows, "MSFGrid2"}, {K::Click, "CmdPint"}},
         {"搜索到 1 条符合查询条件的内容", Exported}},
        {"ZlfdSx", "FrmFdsx", {{K::Click, "CmdFind"}, {K::Rows, "MSFGrid"}, {K::Click, "CmdPint"}},
         {"搜索到 2 条符合查询条件的内容", Exported}},
        {"ZlfdYd", "FrmFddd", {{K::Click, "CmdFind"}, {K::Rows, "MSFGrid"}, {K::Click, "CmdPint"}},
         {"搜索到 1 条符合查询条件的内容", Exported}},
        {"ZlfdSr", "FrmSrcx",
         {{K::Click, "CmdSeek"}, {K::Rows, "MSFGrid"}, {K::Click, "OptYwry"}, {K::Click, "CmdSeek"}, {K::Rows, "MSFGrid"}}},
        {"ZlfdLx", "FrmFdlx", {{K::Click, "CmdSeek"}, {K::Rows, "MSFGrid"}}},
        {"ZlTxHy", "FrmTxlx", {{K::Rows, "MSFGrid"}}},
        {"XtwhHyzj", "FrmHyzj", {{K::Enter, "TxtHybm", MemberCode}, {K::Shows, "TxtHymc", odd("张", 10)}}},
        {"XtwhHd", "FrmKhds", {{K::Set, "CboHyds", "0"}, {K::Click, "CmdSeek"}, {K::ListRows, "LisHybm"}}},
        {"XtwhSp", "FrmHwds", {{K::ListRows, "LisHwbm"}}},
        {"XtwhYh", "FrmYhzl", {}},
        {"XtwhPi", "FrmJczl", {}},
    };
    Seen seen;
    // Every grid cell and list item with an odd character must be a whole stored text.
    seen.text = expectWhole;
    // Every workbook holds the texts whole.
    seen.workbook = [](const QString& path) {
        // Counts cells with odd characters, so a workbook that dropped every odd text fails the
        // check below.
        int odd = 0;
        // Returning true keeps reading every row of the active sheet.
        WorkbookReader::readActiveSheet(path, 12, [&](int, const WorkbookRow& cells) {
            for (const WorkbookCell& cell : cells) {
                expectWhole(path, cell.text);
                odd += holdsOddCharacter(cell.text);
            }
            return true;
        });
        EXPECT_GT(odd, 0) << path.toStdString();
    };
    // Runs every window over the restored odd data with these checks.
    drive(windows, seen);
}

// The days before the year 100 that earlier builds' imports stored, and that the date boxes now
// take, in every date of a backup beside days of today: the restore takes it back, and every window
// reads, searches, sorts, clicks, exports and prints them without an error, each shown as the day it
// is ("0050-06-01"); a workbook holds such a day as its text, which no spreadsheet holds as a date.
TEST_F(RestoredValuesTest, EveryWindowCarriesDaysBeforeTheYear100)
{
    // QDate takes the year as given, so these are the years 50, 99 and 1, not modern years.
    const QDate today = Today(), early(50, 6, 1), year99(99, 12, 31), first(1, 1, 1);
    const QDate birthday(50, 12, 20), staffBirthday(99, 12, 21);  // within the birthday list's window
    // Shorthand for whole-unit currency values.
    const auto money = [](int n) { return Currency::fromInt(n); };
    // Filled like the odd backup, but with early days in every date column beside days of today.
    const QString backup = this->backup(QStringLiteral("early.mdb"), [&](const Row& row, dao::Database& db) {
        row("usepa", {QStringLiteral("管理员"), QStringLiteral("digest"), dao::Value::integer(1)});
        row("uselz", {QStringLiteral("本店"), QStringLiteral("税号"), QStringLiteral("地址"), QStringLiteral("电话"),
                      QStringLiteral("银行"), QStringLiteral("帐号")});
        row("usezl", {dao::Value(), dao::Value(), dao::Value(), picture(), dao::Value()});
        // The early member: a birthday in the year 50 and a date of joining in the year 99. H2000
        // is a modern member beside it.
        row("kh00", {"H0050", QStringLiteral("古一"), "GY", QStringLiteral("男"), birthday, "110101005012200011", " ",
                     QStringLiteral("北京市东城区"), "01012345678", " ", year99, "100010", " ", "1"});
        row("kh00",
            {"H2000", QStringLiteral("今二"), "JE", QStringLiteral("女"), QDate(1990, 12, 15), "110101199012150022",
             " ", QStringLiteral("北京市西城区"), "01012345679", " ", today.addDays(-10), "100011", " ", "1"});
        // Each member has a balance row.
        row("kh02", {"H0050", money(5), dao::Value()});
        row("kh02", {"H2000", money(0), dao::Value()});
        // Deposits on the day in the year 50, on the first day of the year 1, and today.
        row("kh03", {"H0050", early, QStringLiteral("存款"), money(100), Currency()});
        row("kh03", {"H0050", first, QStringLiteral("存款"), money(20), Currency()});
        row("kh03", {"H0050", today, QStringLiteral("存款"), money(50), Currency()});
        // One contact on the early day, finished on the first day of the year 1, and one due two
        // days from today.
        row("kh04", {"H0050", early, QStringLiteral("回访"), "2", QStringLiteral("已回访"), first});
        row("kh04", {"H0050", today.addDays(2), QStringLiteral("生日"), "1", " ", today});
        // Staff born in the year 99 who joined on the first day of the year 1.
        row("xs00", {"S0050", QStringLiteral("员古"), "YG", QStringLiteral("男"), staffBirthday, "110101009912210033",
                     QStringLiteral("北京市海淀区"), "13900000050", " ", first, " ", "1"});
        row("hw00", {"G0001", QStringLiteral("可乐"), QStringLiteral("饮料"), "500ML", QStringLiteral("杭州"),
                     QStringLiteral("瓶"), money(3), money(1), "  "});
        row("hw02", {"G0001", money(30), money(60), money(4), money(26)});
        const QString blank = QStringLiteral(" ");
        // Each pass writes the same movements and orders, once on the early day and once today.
        // The early pass uses "A0001" and "B0001", the other "A0002" and "B0002".
        for (const QDate& day : {early, today}) {
            const bool isEarly = day == early;
            row("hw01", {day, "G0001", blank, isEarly ? "A0001" : "A0002", "S0050", QStringLiteral("入库"), money(10),
                         money(20), Currency(), Currency(), Currency(), "2"});
            row("hw01", {day, "G0001", "H0050", "  ", "S0050", QStringLiteral("销售"), Currency(), Currency(), money(1),
                         Currency(), money(3), "4"});
            // The early pass dates its loss in the year 99 instead of the year 50.
            row("hw01", {isEarly ? year99 : today, "G0001", blank, blank, blank, QStringLiteral("报损"), Currency(),
                         Currency(), money(1), Currency(), Currency(), "3"});
            for (const auto& [order, kind] :
                 {std::pair{isEarly ? "A0001" : "A0002", "A"}, {isEarly ? "B0001" : "B0002", "B"}})
                row("hw04", {order, QStringLiteral("供货商"), "G0001", day, day, "S0050", money(10), Currency(), kind,
                             "A", " "});
        }
        // These two tables are created by their own statements before rows go in, since the
        // inserts need existing tables.
        db.execute(QString::fromUtf16(BirthdayTableStatement));
        row("srqk", {QStringLiteral("古一"), birthday});
        db.execute(QString::fromUtf16(ReminderTableStatement));
        row("事务提醒", {"H0050", QStringLiteral("古一"), early, QStringLiteral("回访"), "2"});
    });
    // Restored before any window runs over it.
    restore(backup);

    using K = Step;
    // The first day of the year 1, in the "yyyy-m-d" form that Day steps set.
    const QString from = QStringLiteral("1-1-1");
    // A list of the period from the calendar's first day, ascending and then descending, printed.
    const auto sortedList = [&](const char* firstDay) {
        // Searches from the year 1, lists, switches to the other sort order, lists again and
        // prints. The rows are clicked in both orders.
        return std::vector<Step>{{K::Day, firstDay, from},    {K::Click, "CmdFind"}, {K::Rows, "MSFGrid"},
                                 {K::Click, "OptPljs"},       {K::Rows, "MSFGrid"},  {K::Click, "CmdPint"}};
    };
    // Expected early days appear zero-padded ("0050-06-01") or unpadded ("0050-6-1"), whichever
    // form the window's grid or picker shows.
    const std::vector<Window> windows = {
        {"ZldlKh", "FrmHyzl", {{K::Enter, "CboHybm", "H0050"}, {K::ListRows, "LisHymc"}}, {},
         {"0050-12-20", "0099-12-31"}},
        {"ZldlLx", "FrmHylx", {{K::Pick, "CboHybm", "H0050"}, {K::Rows, "MSFGrid"}}, {}, {"0050-06-01", "0001-01-01"}},
        {"ZldlYw", "FrmXszl", {{K::Enter, "CboHybm", "S0050"}, {K::ListRows, "LisHymc"}}, {},
         {"0099-12-21", "0001-01-01"}},
        {"ZldlCg", "FrmHwdd", {{K::Enter, "TxtDdhm", "A0001"}, {K::Rows, "MSFGrid"}}, {}, {"0050-06-01"}},
        {"ZldlRk", "FrmHwrk", {{K::Pick, "CboDdhm", "A0001"}, {K::Pick, "CboHwbm", "G0001"}, {K::Rows, "MSFGrid"}}},
        {"ZldlFx", "FrmSpck", {{K::Pick, "CboSpbm", "G0001"}, {K::Rows, "MSFGrid"}}},
        {"ZldlYs", "FrmHwyd", {{K::Enter, "TxtDdhm", "B0001"}, {K::Rows, "MSFGrid"}}, {}, {"0050-06-01"}},
        {"ZldlXs", "FrmHwxs",
         {{K::Pick, "CboHybm", "H0050"}, {K::Pick, "CboDdhm", "B0001"}, {K::Pick, "CboHwbm", "G0001"},
          {K::Pick, "CboJbbm", "S0050"}, {K::Enter, "TxtXssl", "1"}, {K::Click, "CmdSave"}},
         {"货物与收款相符吗？", "打印销售清单", printed("会员消费明细")}},
        {"ZlfdHy", "FrmFdhy",
         {{K::Day, "TxtHysr1", from}, {K::Day, "TxtRhsj1", from}, {K::Click, "CmdFind"}, {K::Rows, "MSFGrid"},
          {K::Click, "CmdPint"}},
         {"搜索到2条会员内容", Exported},
         {"0050-12-20"}},
        {"ZlfdXf", "FrmFdxf",
         {{K::Day, "TxtXfsj1", from}, {K::Set, "TxtXfje2", "100000"}, {K::Click, "CmdFind"}, {K::Rows, "MSFGrid1"},
          {K::Rows, "MSFGrid2"}, {K::Click, "CmdPint"}},
         {"搜索到 3　条会员消费记录", "确认打印吗？", printed("会员历史消费明细")},
         {"0050-6-1"}},
        {"ZlfdZh", "FrmFdzj",
         {{K::Pick, "CboHybm", "H0050"}, {K::Day, "TxtBdsj1", from}, {K::Click, "CmdSeek"}, {K::Rows, "MSFGrid"},
          {K::Click, "CmdPrin"}},
         {"确认打印吗？", printed("会员资金使用情况表")},
         {"0001-1-1", "0050-6-1"}},
        {"ZlfdKc", "FrmFdkc",
         {{K::Pick, "CboSpbm", "G0001"}, {K::Day, "TxtQssj", from}, {K::Click, "CmdFind"}, {K::Rows, "MSFGrid"},
          {K::Click, "CmdPint"}},
         {Exported}},
        {"ZlfdRk", "FrmFdcr",
         {{K::Day, "TxtCksj1", from}, {K::Set, "TxtSpsl2", "100000"}, {K::Set, "TxtSpje2", "100000"},
          {K::Click, "CmdFind"}, {K::Rows, "MSFGrid1"}, {K::Rows, "MSFGrid2"}, {K::Click, "OptPljs"},
          {K::Rows, "MSFGrid2"}, {K::Click, "CmdPint"}},
         {"搜索到 1 条符合查询条件的内容", Exported}},
        {"ZlfdRc", "FrmFdrc", sortedList("TxtCksj1"), {"搜索到 2 条符合查询条件的内容", Exported}},
        {"ZlfdFx", "FrmFdfx", sortedList("TxtQssj"), {Exported}},
        {"ZlfdXs", "FrmFdxs",
         {{K::Day, "TxtCksj1", from}, {K::Set, "TxtSpsl2", "100000"}, {K::Set, "TxtSpje2", "100000"},
          {K::Click, "CmdFind"}, {K::Rows, "MSFGrid1"}, {K::Rows, "MSFGrid2"}, {K::Click, "CmdPint"}},
         {"搜索到 1 条符合查询条件的内容", Exported}},
        {"ZlfdSx", "FrmFdsx", sortedList("TxtCksj1"), {"搜索到 3 条符合查询条件的内容", Exported}},
        {"ZlfdYd", "FrmFddd", sortedList("TxtQssj"), {"搜索到 2 条符合查询条件的内容", Exported}},
        {"ZlfdSr", "FrmSrcx",
         {{K::Click, "CmdSeek"}, {K::Rows, "MSFGrid"}, {K::Click, "OptYwry"}, {K::Click, "CmdSeek"}, {K::Rows, "MSFGrid"}}},
        {"ZlfdLx", "FrmFdlx", {{K::Day, "TxtQssj", from}, {K::Click, "CmdSeek"}, {K::Rows, "MSFGrid"}}, {},
         {"0050-06-01"}},
        {"ZlTxHy", "FrmTxlx", {{K::Rows, "MSFGrid"}}},
        {"XtwhHyzj", "FrmHyzj", {{K::Enter, "TxtHybm", "H0050"}, {K::Shows, "TxtHymc", QStringLiteral("古一")}}},
    };
    // Every early day a list or a workbook shows is written as the day it is.
    QStringList listed, inWorkbooks;
    Seen seen;
    // Any text starting with "00" is taken as an early day. A number that starts so would land
    // here too and fail the pattern below.
    seen.text = [&](const QString&, const QString& text) {
        if (text.startsWith(QLatin1String("00")))
            listed << text;
    };
    // The same for every cell of each workbook a window writes.
    seen.workbook = [&](const QString& path) {
        WorkbookReader::readActiveSheet(path, 12, [&](int, const WorkbookRow& cells) {
            for (const WorkbookCell& cell : cells)
                if (cell.text.startsWith(QLatin1String("00")))
                    inWorkbooks << cell.text;
            return true;
        });
    };
    // Runs every window over the early data with these collectors.
    drive(windows, seen);
    // The minimum counts make sure early days actually appeared, not just that the ones seen
    // match.
    EXPECT_GT(listed.size(), 10);
    EXPECT_GT(inWorkbooks.size(), 5);
    // Four digits starting with "00", a one- or two-digit month and day, then a space or the end.
    // "0050-6-1" and "0050-06-01" both pass.
    for (const QString& day : listed + inWorkbooks)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^00\\d\\d-\\d\\d?-\\d\\d?( |$)")).match(day).hasMatch())
            << day.toStdString();

    // The file comes back again from the program's own backup of it.
    Frmcopy* w = openWindow();
    // A new file name in d:\, for the program's own backup of the restored data.
    const QString again = inD(QStringLiteral("early again.mdb"));
    // This copy runs in the mode the window opened in; only afterwards does selectRestore switch
    // it.
    copyWith(w, again);
    ASSERT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    selectRestore(w);
    // The program's own backup of the early data must restore with no box.
    copyWith(w, again);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
}

}  // namespace
}  // namespace ms::test
