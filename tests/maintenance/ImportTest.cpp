/*
 * Tests the import window FrmLink, which loads members (kh00, with a points row in kh02), staff
 * (xs00) or goods (hw00) from .xlsx, .ods and .xls workbooks. The ImportTest fixture logs in,
 * opens the window from a menu item, and writes fixture workbooks to drive C. It queues the file
 * dialog's answer and the two message-box answers, then reads the outcome from the second box and
 * the tables. Hooks for write faults and zip reads let tests watch or break an import while it
 * runs; the fixture's destructor clears both. Some tests drive WorkbookImport directly through
 * read, refused, validRows and write, with no window.
 */
#include "app/MdiFkvhy.h"
#include "core/Clock.h"
#include "core/RuntimeError.h"
#include "forms/LoginState.h"
#include "maintenance/FrmLink.h"
#include "maintenance/WorkbookImport.h"
#include "members/FrmHyzl.h"
#include "store/DbAccess.h"
#include "support/CompoundFileWriter.h"
#include "support/LibrarySwitches.h"
#include "support/ShellDbEnv.h"
#include "support/SlowClock.h"
#include "support/Ui.h"
#include "support/WorkbookFixture.h"
#include "support/WorkbookParts.h"
#include "widgets/MousePointer.h"
#include "widgets/ComboBox.h"
#include "widgets/Focus.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"
#include "workbook/WorkbookError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>

#include <zlib.h>

using namespace ms;
using namespace ms::test;
using Cell = FixtureCell;

namespace {

// Most tests loop over these three, so each rule is checked once for each format the fixture can
// write.
const FixtureFormat kFormats[] = {FixtureFormat::Xlsx, FixtureFormat::Ods, FixtureFormat::Xls};
// The question asked before an import. Tests compare prompts with it to tell the question apart
// from the result box, and to know when reading begins.
const QString kConfirm = QStringLiteral("导入数据工作表选择正确吗？开始导入数据，确认吗？");

// Turns the UTF-8 literals of the fixtures into QStrings where a QString is compared or passed.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The instructions as the designs give them, line by line.
QString instructions(const char* line1, const char* line2a, const char* line2b, const char* line2c)
{
    return S(line1) + "\r\n" + S(line2a) + S(line2b) + S(line2c) + "\r\n" + S("以上内容请切记") + "\r\n"
           + S("如果你对以上内容确认无误，请点按导入数据开始进行导入。");
}

// The three texts are compared both with LabBtnr's text and with FrmLink::Instructions for the
// matching mode.
const QString kMembersText = instructions(
    "此功能是从将EXECL表中用户资料内容，导入到数据库中。",
    "在导入前，用户一定要将EXECL表中的内容按“用户编码、用户名称、会员简称、会员性别、",
    "会员生日、身份证号、工作单位、通信地址、电话、电子信箱、入会时间、邮政编码、补充说明”排列顺序登录表中内容。",
    "导入数据时，导入默工作薄的工作表名为“Sheet1”，导入数据的默认起点是“A2”,工作表范例请见“会员资料表”。");
const QString kStaffText = instructions(
    "此功能是从将EXECL表中销售人员资料内容，导入到数据库中。",
    "在导入前，用户一定要将EXECL表中的内容按“业务人员编码、业务人员姓名、姓名简称、性别、",
    "生日、身份证号、通信地址、电话、电子信箱、参加工作时间、邮政编码、补充说明”排列顺序登录表中内容。",
    "导入数据时，导入默工作薄的工作表名为“Sheet1”，导入数据的默认起点是“A2”,工作表范例请见“业务人员资料表”。");
const QString kGoodsText = instructions(
    "此功能是从将EXECL表中商品货物资料内容，导入到数据库中。",
    "在导入前，用户一定要将EXECL表中的内容按“货物编码、货物名称、货物类别、",
    "货物规格、货物产地、计量单位、货物售价、单位点数”排列顺序登录表中内容，货物产地内容不能超过30位字符或汉字。表中所有内容都必须输入，否则将影响导入数据的准确性。",
    "导入数据时，导入默工作薄的工作表名为“Sheet1”，导入数据的默认起点是“A2”,工作表范例请见“商品货物资料表”。");

// The thirteen heads of columns A to M in row 1. The import starts at A2, so this row is never
// stored.
const FixtureRow kMembersHead{{"用户编码", "用户名称", "会员简称", "会员性别", "会员生日", "身份证号", "工作单位",
                               "通信地址", "电话", "电子信箱", "入会时间", "邮政编码", "补充说明"}};

// A member row with every column filled.
FixtureRow memberRow(const QString& code, const QString& name = QStringLiteral("张三"))
{
    // Cells follow kMembersHead's order, with the code in A. The birthday is a date cell, while
    // the join date is text: "2020-1-2" is stored as "2020-01-02".
    return {{code, name, "zs", "男", Cell::dateCell(QDate(1990, 5, 6)), "110101199005060011", "东方公司",
             "北京市东城区", "01012345678", "zs@example.com", "2020-1-2", "100010", "常客"}};
}

class ImportTest : public ShellDbEnv
{
protected:
    // Each test starts as user 1. AClerksGoodsCarryNoPriceAndNoPoints switches to user 2 and back.
    ImportTest() { logInAs(1); }
    ~ImportTest() override
    {
        // A test's hooks capture its locals by reference. Clearing them here keeps a later test
        // from calling into a finished one.
        SetImportFaultHook({});
        SetZipReadObserver({});
    }

    // The menu item is looked up by object name. Boxes are cleared after the window opens, so that
    // boxes.calls()[0] is the first box of what the test does next.
    FrmLink* openImport(const char* item = "LinkHy")
    {
        EXPECT_TRUE(trigger(menu(QString::fromLatin1(item))));
        settle();
        boxes.clear();
        return Form::instance<FrmLink>();
    }

    // The path depends only on the stem and the format. Calling this again with the same book
    // rewrites the same file and returns the same path, which MembersFromEachFormat uses to check
    // TxtPath.
    QString workbook(const WorkbookFixture& book, FixtureFormat format, const QString& stem = QStringLiteral("导入"))
    {
        return book.write(QDir(driveC()).filePath(stem + u'.' + FormatName(format)), format);
    }

    // An empty answer stands for a cancelled dialog: TheDialogAsksForAWorkbookAndKeepsItsName
    // shows the path then stays as it was.
    void choose(FrmLink* w, const QString& path)
    {
        fileDialogs.answer(path);
        click(w->CmdPath);
    }

    // Chooses the file, confirms the question and imports; the boxes of the import are kept.
    void import(FrmLink* w, const QString& path)
    {
        choose(w, path);
        boxes.clear();
        // The first Ok confirms kConfirm and the second closes the result box. Boxes are cleared
        // after choose so the result lands at index 1.
        boxes.answer({mb::Ok, mb::Ok});
        click(w->CmdLink);
        settle();
    }

    // The import window with a workbook of that many members chosen.
    FrmLink* openWithMembers(int count)
    {
        std::vector<FixtureRow> sheet{kMembersHead};
        for (int i = 1; i <= count; ++i)
            sheet.push_back(memberRow(QStringLiteral("M%1").arg(i, 5, 10, QChar(u'0'))));
        FrmLink* w = openImport();
        choose(w, workbook(WorkbookFixture::single(sheet), FixtureFormat::Xlsx));
        return w;
    }

    // The box after the confirmation.
    QString result() const { return boxes.count() >= 2 ? boxes.calls()[1].prompt : QStringLiteral("<no result box>"); }

    // Both look records up through the khbmi index. MembersFromEachFormat finds the stored "m0002"
    // under "M0002", so the lookup does not depend on case.
    QStringList storedMember(const QString& code) const { return recordTexts("kh00", "khbmi", {code}); }
    QStringList points(const QString& code) const { return recordTexts("kh02", "khbmi", {code}); }
};

}  // namespace

TEST_F(ImportTest, TheWindowStandsInTheMainWindowAsDesigned)
{
    FrmLink* w = openImport();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), "导入数据");
    ASSERT_NE(w->subWindow(), nullptr);
    // No close button: CmdExit is the only way out, and it decides what happens to the menus.
    EXPECT_FALSE(w->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w->size(), TwipsToPixels(6600, 4350));
    struct Control { QWidget* widget; const char* name; const char* text; int x, y, width, height; };
    // Positions and sizes are in twips, converted with TwipsToPixels before they are compared with
    // the pixel geometry.
    const Control controls[] = {
        {w->LabBtnr, "LabBtnr", nullptr, 120, 120, 6375, 2535},
        {w->TxtPath, "TxtPath", "", 120, 2880, 6375, 375},
        {w->CmdPath, "CmdPath", "查找EXECL工作表", 4200, 3360, 2295, 375},
        {w->CmdLink, "CmdLink", "导入", 120, 3840, 3000, 375},
        {w->CmdExit, "CmdExit", "退出", 3480, 3840, 3000, 375},
    };
    for (const Control& c : controls) {
        EXPECT_EQ(c.widget->objectName(), c.name);
        EXPECT_EQ(c.widget->geometry(), QRect(QPoint(TwipsToPixels(c.x), TwipsToPixels(c.y)), TwipsToPixels(c.width, c.height)))
            << c.name;
        // qobject_cast gives null for LabBtnr and TxtPath, so only the two texts of the buttons
        // are checked. This keeps a null text from reaching S.
        if (auto* b = qobject_cast<QPushButton*>(c.widget)) {
            EXPECT_EQ(b->text(), S(c.text));
        }
    }
    EXPECT_TRUE(w->TxtPath->isReadOnly());
    EXPECT_EQ(w->LabBtnr->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(w->LabBtnr->font().family(), S("宋体"));
    EXPECT_DOUBLE_EQ(w->LabBtnr->font().pointSizeF(), 10.5);
    EXPECT_EQ(w->TxtPath->font().family(), S("宋体"));
    EXPECT_EQ(focusedControl(w), w->TxtPath);
    // The menus stay as they were: the import window stands beside others.
    for (const char* top : {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"})
        EXPECT_TRUE(menu(top)->isEnabled()) << top;
    // The expected place is worked out in twips from the main window's outer frame and the
    // sub-window's size. The one-pixel tolerance absorbs the rounding of the back-and-forth
    // conversions.
    const QPointF at = PlacePosition(QSizeF(PixelsToTwips(mainWindow()->frameGeometry().width()),
                                            PixelsToTwips(mainWindow()->frameGeometry().height())),
                                     QSizeF(PixelsToTwips(w->subWindow()->width()), PixelsToTwips(w->subWindow()->height())),
                                     Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    EXPECT_NEAR(w->subWindow()->x(), TwipsToPixels(at.x()), 1);
    EXPECT_NEAR(w->subWindow()->y(), TwipsToPixels(at.y()), 1);
}

TEST_F(ImportTest, EachModeShowsItsInstructions)
{
    struct Case { const char* item; const char* mode; const QString* text; };
    // Menu item, mode name and instructions for each of the three imports.
    const Case cases[] = {{"LinkHy", "Hyzl", &kMembersText}, {"LinkXs", "Ywzl", &kStaffText}, {"LinkSp", "Spzl", &kGoodsText}};
    for (const Case& c : cases) {
        FrmLink* w = openImport(c.item);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->LabBtnr->text(), *c.text) << c.item;
        EXPECT_EQ(w->mode(), c.mode);
        EXPECT_EQ(FrmLink::Instructions(S(c.mode)), *c.text);
        click(w->CmdExit);
        settle();
    }
    // A mode without an import, or none at all, has no instructions.
    EXPECT_EQ(FrmLink::Instructions("Hylx"), "");
    EXPECT_EQ(FrmLink::Instructions(""), "");
}

TEST_F(ImportTest, AnotherImportItemWhileOpenGivesItsModeAndKeepsThePath)
{
    // A path is chosen under the members mode so the test can check that it survives the switch to
    // goods.
    FrmLink* w = openImport("LinkHy");
    choose(w, QDir(driveC()).filePath("a.xlsx"));
    ASSERT_TRUE(trigger(menu("LinkSp")));
    settle();
    EXPECT_EQ(Form::instance<FrmLink>(), w);  // not loaded again
    EXPECT_EQ(w->mode(), "Spzl");
    EXPECT_EQ(w->LabBtnr->text(), kGoodsText);
    EXPECT_EQ(w->TxtPath->text(), QDir(driveC()).filePath("a.xlsx"));

    // The import follows the window's mode, not what the sale window leaves in FormMode.
    const QString file = workbook(WorkbookFixture::single({{{"货物编码"}}, {{"G001", "茶杯", "日用", "大", "景德镇", "个", 12.5, 2, "喝水"}}}),
                                  FixtureFormat::Xlsx);
    // "Hylx" maps to no import mode (see TheClosingMessage). The goods row still lands in hw00,
    // which shows that the import reads the window's own mode.
    Moduqarnix::FormMode = QStringLiteral("Hylx");
    import(w, file);
    EXPECT_EQ(result(), " 1 条记录成功导入！");
    EXPECT_EQ(rows("hw00"), 1);
    EXPECT_EQ(rows("kh00"), 0);
}

TEST_F(ImportTest, TheDialogAsksForAWorkbookAndKeepsItsName)
{
    FrmLink* w = openImport();
    // A cancelled dialog on an empty path leaves it empty but still moves focus to CmdLink.
    choose(w, QString());
    EXPECT_EQ(w->TxtPath->text(), "");
    ASSERT_EQ(fileDialogs.count(), 1);
    EXPECT_EQ(fileDialogs.last().kind, FileDialogKind::Open);
    EXPECT_EQ(fileDialogs.last().filter, "工作表文件(*.xls)|*.xls;*.xlsx;*.ods");
    EXPECT_EQ(fileDialogs.last().title, "导入工作表数据");
    EXPECT_EQ(fileDialogs.last().initialFolder, "c:\\");
    EXPECT_EQ(focusedControl(w), w->CmdLink);
    choose(w, QDir(driveC()).filePath("一.xls"));
    // Cancelling after a choice keeps the earlier name.
    choose(w, QString());
    EXPECT_EQ(w->TxtPath->text(), QDir(driveC()).filePath("一.xls"));
}

TEST_F(ImportTest, WithoutAPathNothingIsOpened)
{
    FrmLink* w = openImport();
    // Both an empty path and a path of blanks count as no path. Only the prompt box appears, not
    // the question, and focus goes back to CmdPath.
    for (const QString& path : {QString(), QStringLiteral("   ")}) {
        w->TxtPath->setText(path);
        boxes.clear();
        click(w->CmdLink);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, "选择导入工作表");
        EXPECT_EQ(boxes.last().style, 0);
        EXPECT_EQ(boxes.last().title, "Korvan会员商店管理系统");
        EXPECT_EQ(focusedControl(w), w->CmdPath);
    }
}

TEST_F(ImportTest, CancelAtTheQuestionChangesNothing)
{
    FrmLink* w = openImport();
    choose(w, workbook(WorkbookFixture::single({kMembersHead, memberRow("M0001")}), FixtureFormat::Xlsx));
    // Only Cancel is queued. The count of one below shows no result box follows the question.
    boxes.answer({mb::Cancel});
    click(w->CmdLink);
    settle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, kConfirm);
    EXPECT_EQ(boxes.last().style, 33);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(rows("kh00"), 0);
}

TEST_F(ImportTest, MembersFromEachFormat)
{
    for (FixtureFormat format : kFormats) {
        SCOPED_TRACE(FormatName(format).toStdString());
        open().execute("delete from kh00");
        open().execute("delete from kh02");
        addMember("M0009", "老会员");
        insertRow("kh02", {QStringLiteral("M0009"), Currency::fromRaw(1230000), dao::Value()});
        addMember("M0010", "无点数");
        FixtureRow blanks = memberRow("m0002", "李四");
        // Row 3: the short name, blank cells and a slash date show how each kind of cell is
        // normalised when stored.
        blanks.cells[2] = "  ls  ";   // trimmed, then upper case
        blanks.cells[6] = Cell();     // G, J and M: one blank when empty
        blanks.cells[9] = "   ";
        blanks.cells[12] = Cell();
        blanks.cells[4] = "1985/12/1";
        blanks.cells[10] = Cell::dateCell(QDate(2021, 7, 1), 31);
        // Sheet rows 2 to 7: M0001, m0002, M0009, M0010, then an empty code that ends the read, so
        // M0003 in row 7 is never reached. Two rows are added and rows 4 and 5 are reported.
        const WorkbookFixture book = WorkbookFixture::single({
            {{"row 1 is never read", 1, 2}},
            memberRow("M0001"),
            blanks,
            memberRow("M0009"),   // stored already: skipped, its points kept
            memberRow("M0010"),   // stored already without points: now it has some
            {{Cell(), "after the end"}},
            memberRow("M0003"),
        });
        FrmLink* w = openImport();
        import(w, workbook(book, format));
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_EQ(boxes.calls()[0].prompt, kConfirm);
        // Reported rows count from the top of the sheet, head row included. Each report sits on
        // its own CRLF line, and the last line gives the total not imported.
        EXPECT_EQ(result(), " 2 条记录成功导入！\r\n第4行：编码已存在\r\n第5行：编码已存在\r\n……共2行未导入");
        EXPECT_EQ(boxes.last().style, 0);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_EQ(storedMember("M0001"), (QStringList{"M0001", "张三", "ZS", "男", "1990-05-06", "110101199005060011", "东方公司",
                                                "北京市东城区", "01012345678", "zs@example.com", "2020-01-02", "100010",
                                                "常客", "1"}));
        EXPECT_EQ(storedMember("M0002"), (QStringList{"m0002", "李四", "LS", "男", "1985-12-01", "110101199005060011", " ",
                                                "北京市东城区", "01012345678", " ", "2021-07-01", "100010", " ", "1"}));
        EXPECT_EQ(storedMember("M0009")[1], "老会员");
        EXPECT_EQ(points("M0001"), (QStringList{"M0001", "0", "<null>"}));
        // The new points rows start at "0". The stored code keeps its case ("m0002") even though
        // the lookup is by "M0002".
        EXPECT_EQ(points("M0002"), (QStringList{"m0002", "0", "<null>"}));
        EXPECT_EQ(points("M0009")[1], "123");
        // A duplicate code is refused for kh00, yet M0010, which had no points row, gets one.
        // Compare R03 in InvalidRowsAreReportedByRowAndReason, where a row refused before the
        // write gets none.
        EXPECT_EQ(points("M0010"), (QStringList{"M0010", "0", "<null>"}));
        EXPECT_TRUE(storedMember("M0003").isEmpty());
        // Four in kh00: the two added plus the two stored beforehand.
        EXPECT_EQ(rows("kh00"), 4);
        // The window stays as it was, ready for another import.
        EXPECT_EQ(w->TxtPath->text(), workbook(book, format));
        EXPECT_EQ(w->LabBtnr->text(), kMembersText);
        EXPECT_TRUE(w->CmdLink->isEnabled());
        // After the import the pointer is back to the arrow, which
        // TheWindowRepaintsAndTakesNoInputWhileItWorks sees as the hourglass while the rows are
        // written.
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        click(w->CmdExit);
        settle();
    }
}

TEST_F(ImportTest, AnEmptyTextImportsAsAnEmptyCellFromEachFormat)
{
    // The same rows from each format: an empty text stored as one blank where an empty cell is,
    // and an empty code ending the rows.
    const WorkbookFixture book = WorkbookFixture::single(MembersWithEmptyTexts());
    const QString libreOffice = QDir(driveC()).filePath(QStringLiteral("libreoffice.xls"));
    // What LibreOffice 7.4 wrote of these rows (WorkbookFixture.h tells how it was made).
    ASSERT_TRUE(QFile::copy(SampleWorkbook(kMembersWithEmptyTexts), libreOffice));
    // Three files written by the fixture and one sample written by another program. Each is
    // imported into emptied tables and must give the same two records.
    const std::pair<const char*, QString> files[] = {
        {"xlsx", workbook(book, FixtureFormat::Xlsx)},
        {"ods", workbook(book, FixtureFormat::Ods)},
        {"xls", workbook(book, FixtureFormat::Xls)},
        {"xls by LibreOffice", libreOffice},
    };
    FrmLink* w = openImport();
    for (const auto& [what, file] : files) {
        SCOPED_TRACE(what);
        open().execute("delete from kh00");
        open().execute("delete from kh02");
        import(w, file);
        EXPECT_EQ(result(), " 2 条记录成功导入！");
        EXPECT_EQ(storedMember("M0001"),
                  (QStringList{"M0001", "张三", "ZS", "男", "1990-05-06", "110101199005060011", " ", "北京市东城区",
                               "01012345678", " ", "2020-01-02", "100010", " ", "1"}));
        EXPECT_EQ(storedMember("M0002"),
                  (QStringList{"M0002", "李四", "LS", "女", "1991-06-07", "110101199106070022", " ", "上海市",
                               "02112345678", "ls@example.com", "2021-03-04", "200000", "常客", "1"}));
        EXPECT_EQ(rows("kh00"), 2);
    }
}

// A code cell with a tab at an end reads the same from each format, and the import takes the code without the tabs, line breaks and blanks at its ends, as
// the windows look codes up typed: one member whichever format the shop saved its sheet in, which
// the member window finds by its code. A tab within the code stays.
TEST_F(ImportTest, ACodeIsTakenWithoutTheTabsAndBlanksAtItsEndsFromEachFormat)
{
    // Codes with a tab before, a tab after, CRLF and blanks around, and a tab inside. They are
    // stored as PM0005, PM0006, PM0008 and "PM\t0007".
    const WorkbookFixture book = WorkbookFixture::single({kMembersHead, memberRow("\tPM0005", "张三"),
                                                          memberRow("PM0006\t", "李四"), memberRow("\r\n PM0008 \t", "赵六"),
                                                          memberRow("PM\t0007", "王五")});
    std::vector<QString> files;
    for (FixtureFormat format : kFormats)
        files.push_back(workbook(book, format));
    FrmLink* w = openImport();
    import(w, files[0]);
    EXPECT_EQ(result(), " 4 条记录成功导入！");
    EXPECT_EQ(storedMember("PM0005").value(0), "PM0005");
    EXPECT_EQ(storedMember("PM0006").value(0), "PM0006");
    EXPECT_EQ(storedMember("PM0008").value(0), "PM0008");
    EXPECT_EQ(storedMember("PM\t0007").value(0), "PM\t0007");
    // The same sheet in the other two formats gives codes equal to those stored, so every row
    // comes back as already stored and nothing is added.
    for (std::size_t i = 1; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        import(w, files[i]);
        EXPECT_EQ(result(), " 0 条记录成功导入！\r\n第2行：编码已存在\r\n第3行：编码已存在\r\n第4行：编码已存在\r\n"
                            "第5行：编码已存在\r\n……共4行未导入");
    }
    EXPECT_EQ(rows("kh00"), 4);
    click(w->CmdExit);
    settle();

    // The member window, opened from its own menu item, finds the member by the code typed without
    // tabs.
    auto* members = openFromMenu<FrmHyzl>("ZldlKh");
    ASSERT_NE(members, nullptr);
    retype(members->CboHybm, "PM0005");
    pressEnter(members->CboHybm);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(members->TxtKhmc->text(), "张三");
    EXPECT_EQ(Text(members->CboHybm), "PM0005");
}

TEST_F(ImportTest, StaffAndGoods)
{
    for (FixtureFormat format : kFormats) {
        SCOPED_TRACE(FormatName(format).toStdString());
        open().execute("delete from xs00");
        open().execute("delete from hw00");
        FrmLink* w = openImport("LinkXs");
        import(w, workbook(WorkbookFixture::single({
                               {{"业务人员编码"}},
                               {{"Y001", "王五", "ww", "女", "1988-8-8", "220102198808080022", "长春市", "0431-1234567",
                                 Cell(), "2010.3.1", Cell(), "column L is not read"}},
                           }),
                           format, "staff"));
        EXPECT_EQ(result(), " 1 条记录成功导入！");
        EXPECT_EQ(recordTexts("xs00", "xsbmi", {"Y001"}),
                  (QStringList{"Y001", "王五", "WW", "女", "1988-08-08", "220102198808080022", "长春市", "0431-1234567",
                               " ", "2010-03-01", " ", "1"}));
        // Staff rows add no points rows.
        EXPECT_EQ(rows("kh02"), 0);

        // The goods mode is taken from the menu while the window stays open, as in
        // AnotherImportItemWhileOpenGivesItsModeAndKeepsThePath.
        ASSERT_TRUE(trigger(menu("LinkSp")));
        settle();
        import(w, workbook(WorkbookFixture::single({
                               {{"货物编码"}},
                               {{"g001", "茶杯", "日用品", "大号", "景德镇", "个", "1,234.5", 2, "喝水用"}},
                               {{"G002", "茶壶", "日用品", "小号", "宜兴", "把", 88, 0.5, Cell()}},
                           }),
                           format, "goods"));
        EXPECT_EQ(result(), " 2 条记录成功导入！");
        EXPECT_EQ(recordTexts("hw00", "hwbmi", {"G001"}),
                  (QStringList{"g001", "茶杯", "日用品", "大号", "景德镇", "个", "1234.5", "2", "喝水用"}));
        // An empty use is two blanks, as the goods window stores it.
        EXPECT_EQ(recordTexts("hw00", "hwbmi", {"G002"}),
                  (QStringList{"G002", "茶壶", "日用品", "小号", "宜兴", "把", "88", "0.5", "  "}));
        click(w->CmdExit);
        settle();
    }
}

TEST_F(ImportTest, AClerksGoodsCarryNoPriceAndNoPoints)
{
    // As user 2, the price in G and the points in H are stored as 0 whatever the cells hold, so
    // "not a price" is no reason to refuse a row.
    logInAs(2);
    FrmLink* w = openImport("LinkSp");
    import(w, workbook(WorkbookFixture::single({
                           {{"货物编码"}},
                           {{"G001", "茶杯", "日用品", "大号", "景德镇", "个", 99, 5, "喝水用"}},
                           {{"G002", "茶壶", "日用品", "小号", "宜兴", "把", "not a price", Cell(), "泡茶"}},
                       }),
                       FixtureFormat::Xlsx));
    EXPECT_EQ(result(), " 2 条记录成功导入！");
    EXPECT_EQ(recordTexts("hw00", "hwbmi", {"G001"})[6], "0");
    EXPECT_EQ(recordTexts("hw00", "hwbmi", {"G001"})[7], "0");
    EXPECT_EQ(recordTexts("hw00", "hwbmi", {"G002"})[6], "0");
    // An administrator's goods are checked and priced.
    logInAs(1);
    import(w, workbook(WorkbookFixture::single({{{"货物编码"}}, {{"G003", "茶碗", "日用品", "中号", "宜兴", "个", "n/a", 1, "用"}}}),
                       FixtureFormat::Xlsx, "admin"));
    // For user 1, G is checked and a text that is no number refuses the row.
    EXPECT_EQ(result(), " 0 条记录成功导入！\r\n第2行：G列不是数字\r\n……共1行未导入");
}

TEST_F(ImportTest, TheRowsEndAtTheFirstEmptyCode)
{
    struct Case { const char* what; std::vector<FixtureRow> rows; const char* message; int stored; };
    // Row 2 with an empty code ends the read at once; an empty row after row 4 ends it there; a
    // code of blanks counts as empty. A sheet with only heads, or nothing at all, adds nothing
    // without reporting an error.
    const Case cases[] = {
        {"A2 empty", {kMembersHead, {{Cell(), "张三"}}, memberRow("M0001")}, " 0 条记录成功导入！", 0},
        {"a gap", {kMembersHead, memberRow("M0001"), memberRow("M0002"), memberRow("M0003"), {}, memberRow("M0005")}, " 3 条记录成功导入！", 3},
        {"blanks only", {kMembersHead, memberRow("M0001"), {{"    ", "张三"}}, memberRow("M0004")}, " 1 条记录成功导入！", 1},
        {"only a head", {kMembersHead}, " 0 条记录成功导入！", 0},
        {"nothing", {}, " 0 条记录成功导入！", 0},
    };
    FrmLink* w = openImport();
    for (const Case& c : cases) {
        open().execute("delete from kh00");
        import(w, workbook(WorkbookFixture::single(c.rows), FixtureFormat::Xlsx, QString::fromLatin1(c.what)));
        EXPECT_EQ(result(), S(c.message)) << c.what;
        EXPECT_EQ(rows("kh00"), c.stored) << c.what;
    }
}

TEST_F(ImportTest, TheSheetActiveWhenSavedIsImported)
{
    WorkbookFixture book;
    book.sheets = {FixtureSheet{QStringLiteral("Sheet1"), {kMembersHead, memberRow("S1")}, 0},
                   FixtureSheet{S("第二页"), {kMembersHead, memberRow("S2A"), memberRow("S2B")}, 0}};
    // Sheet index 1, "第二页", is active. Its two rows are imported and Sheet1's row is left out,
    // whatever the instructions say about "Sheet1".
    book.activeSheet = 1;
    FrmLink* w = openImport();
    for (FixtureFormat format : kFormats) {
        open().execute("delete from kh00");
        import(w, workbook(book, format, "two sheets"));
        EXPECT_EQ(result(), " 2 条记录成功导入！");
        EXPECT_FALSE(storedMember("S2B").isEmpty());
        EXPECT_TRUE(storedMember("S1").isEmpty());
    }
}

TEST_F(ImportTest, ARepeatedImportAddsNothingAndReportsEveryDuplicate)
{
    std::vector<FixtureRow> sheet{kMembersHead};
    for (int i = 1; i <= 25; ++i)
        sheet.push_back(memberRow(QStringLiteral("M%1").arg(i, 4, 10, QChar(u'0'))));
    FrmLink* w = openImport();
    const QString file = workbook(WorkbookFixture::single(sheet), FixtureFormat::Ods);
    import(w, file);
    EXPECT_EQ(result(), " 25 条记录成功导入！");
    // The second time the names differ; the stored records stay as they were.
    for (size_t i = 1; i < sheet.size(); ++i)
        sheet[i].cells[1] = "新名字";
    import(w, workbook(WorkbookFixture::single(sheet), FixtureFormat::Ods));
    QString expected = " 0 条记录成功导入！";
    // The result lists no more than twenty rows: with 25 duplicates it names rows 2 to 21 and
    // still counts all 25 on the last line.
    for (int r = 2; r <= 21; ++r)
        expected += QStringLiteral("\r\n第%1行：编码已存在").arg(r);
    expected += "\r\n……共25行未导入";
    EXPECT_EQ(result(), expected);
    EXPECT_EQ(rows("kh00"), 25);
    EXPECT_EQ(storedMember("M0025")[1], "张三");
    // The repeat adds no points rows either: still 25 in kh02.
    EXPECT_EQ(rows("kh02"), 25);
}

TEST_F(ImportTest, InvalidRowsAreReportedByRowAndReason)
{
    // A member row with one cell changed; column is the zero-based index into the cells, A being
    // 0.
    auto with = [](const char* code, int column, const Cell& value) {
        FixtureRow r = memberRow(QString::fromLatin1(code));
        r.cells[size_t(column)] = value;
        return r;
    };
    // Row 2 is added. Rows 3 to 11 are each refused for the reason noted, in sheet order. Rows 12
    // to 14 are added, four in all.
    const WorkbookFixture book = WorkbookFixture::single({
        kMembersHead,
        memberRow("OK01"),
        memberRow("ok01"),                                   // 3: the same code, another case
        with("R04", 1, Cell()),                                  // 4: B empty
        with("R05", 1, "一二三四五六七八九十一"),                     // 5: eleven characters in a ten
        with("R06", 4, "1990-13-01"),                            // 6: no such month
        with("R07", 10, 20200102),                               // 7: a number is no date
        with("R08", 5, Cell::error()),                           // 8: an error cell
        with("R09", 3, "男性别"),                           // 9: three in a two
        with("R10", 4, "1990-2-29"),                             // 10: no 29 February that year
        {{Cell::error()}},                                // 11: a code that cannot be read
        with("R12", 10, "2020.1.2"),                             // 12: fine
        with("R13", 4, Cell::dateCell(QDate(1999, 12, 31), 57)), // 13: fine
        with("R14", 12, "𠀀𠀁"),                                   // 14: fine (characters outside the BMP)
    });
    FrmLink* w = openImport();
    import(w, workbook(book, FixtureFormat::Xls));
    // Nine rows refused, one line each. The column letter is counted from A in the sheet, so
    // cells[4] is E and cells[10] is K.
    EXPECT_EQ(result(), " 4 条记录成功导入！"
                        "\r\n第3行：编码已存在\r\n第4行：B列不能为空\r\n第5行：B列超过10个字符\r\n第6行：E列不是日期"
                        "\r\n第7行：K列不是日期\r\n第8行：F列内容无法读取\r\n第9行：D列超过2个字符\r\n第10行：E列不是日期"
                        "\r\n第11行：A列内容无法读取\r\n……共9行未导入");
    for (const char* refused : {"R04", "R05", "R06", "R07", "R08", "R09", "R10"})
        EXPECT_EQ(storedMember(QString::fromLatin1(refused)), QStringList()) << refused;
    EXPECT_EQ(storedMember("R12")[10], "2020-01-02");
    EXPECT_EQ(storedMember("R13")[4], "1999-12-31");
    EXPECT_EQ(storedMember("R14")[12], "𠀀𠀁");
    // A row refused before the write adds no points row for a code already stored.
    addMember("R03", "已有");
    import(w, workbook(WorkbookFixture::single({kMembersHead, with("R03", 3, "男性别")}), FixtureFormat::Xls, "refused"));
    EXPECT_EQ(result(), " 0 条记录成功导入！\r\n第2行：D列超过2个字符\r\n……共1行未导入");
    EXPECT_TRUE(points("R03").isEmpty());
}

TEST_F(ImportTest, MalformedAndMutatedFilesEndInTheErrorBoxWithNothingWritten)
{
    FrmLink* w = openImport();
    QFile text(QDir(driveC()).filePath("text.xls"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Comma-separated text under an .xls name: the import refuses it as no workbook, with error
    // 3274.
    text.write("用户编码,用户名称\r\nM0001,张三\r\n");
    text.close();
    import(w, text.fileName());
    EXPECT_EQ(result(), "错误号码：3274\r\n\r\n错误内容：所选文件不是工作表文件");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(rows("kh00"), 0);
    EXPECT_TRUE(w->CmdLink->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);

    std::vector<FixtureRow> sheet{kMembersHead};
    for (int i = 1; i <= 30; ++i)
        sheet.push_back(memberRow(QStringLiteral("M%1").arg(i, 4, 10, QChar(u'0'))));
    const WorkbookFixture book = WorkbookFixture::single(sheet);
    // A fixed seed makes the 25 runs for each format the same every time.
    std::mt19937 random(7);
    for (FixtureFormat format : kFormats) {
        QFile seed(workbook(book, format, "seed"));
        ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
        const QByteArray original = seed.readAll();
        int refused = 0;
        for (int run = 0; run < 25; ++run) {
            QByteArray bytes = original;
            // Odd runs cut the file to a random length shorter than it was. Even runs overwrite
            // four random bytes with random values.
            if (run % 2)
                bytes.truncate(qsizetype(random() % bytes.size()));
            else
                for (int k = 0; k < 4; ++k)
                    bytes[qsizetype(random() % bytes.size())] = char(random());
            QFile mutant(QDir(driveC()).filePath("mutant"));
            ASSERT_TRUE(mutant.open(QIODevice::WriteOnly | QIODevice::Truncate));
            mutant.write(bytes);
            mutant.close();
            open().execute("delete from kh00");
            open().execute("delete from kh02");
            import(w, mutant.fileName());
            // Every run ends in exactly two boxes, whatever the damage. It is either the 3274
            // error with both tables empty, or an ordinary result.
            ASSERT_EQ(boxes.count(), 2);
            if (result().startsWith("错误号码：3274")) {
                ++refused;
                EXPECT_EQ(rows("kh00"), 0);
                EXPECT_EQ(rows("kh02"), 0);
            } else {
                EXPECT_TRUE(result().contains("条记录成功导入！")) << result().toStdString();
            }
        }
        // More than ten of the 25 runs must be refused as damaged for each format.
        EXPECT_GT(refused, 10) << FormatName(format).toStdString();
    }
}

TEST_F(ImportTest, APartChangedAfterItWasPackedIsRefusedWithNothingWritten)
{
    // Rows with their names in the sheet part, an empty code, then more rows: the import stops
    // long before the part's end, where its checksum is compared.
    std::vector<FixtureRow> sheet{kMembersHead};
    // Names "导入1" to "导入300", then an empty code, then 300 more rows that are never imported.
    for (int i = 1; i <= 300; ++i)
        sheet.push_back(memberRow(QStringLiteral("M%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("导入%1").arg(i)));
    sheet.push_back({{Cell(), "after the end"}});
    for (int i = 301; i <= 600; ++i)
        sheet.push_back(memberRow(QStringLiteral("M%1").arg(i, 4, 10, QChar(u'0'))));
    // Every row with a text code, the head included, gets its name as inline text, so the names
    // sit in the sheet part itself rather than in shared strings.
    for (FixtureRow& row : sheet)
        if (!row.cells.empty() && row.cells[0].kind == Cell::Kind::Text)
            row.cells[1] = Cell::inlineText(row.cells[1].text);
    const WorkbookFixture book = WorkbookFixture::single(sheet);
    auto changed = [&](FixtureFormat format, const char* part) {
        ZipPackage zip = book.package(format);
        const QByteArray packed = zip.part(QString::fromLatin1(part));
        // The checksum of the part as packed, kept to be stated again for the changed bytes.
        const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(packed.constData()), uInt(packed.size())));
        QByteArray text = packed;
        // "入" and "出" take the same three bytes in UTF-8, so the part's length stays the same.
        // Only its checksum no longer matches.
        zip.replace(QString::fromLatin1(part), text.replace(QByteArray("导入3"), QByteArray("导出3")));
        // The package keeps stating the old checksum for the changed part.
        zip.misstate(QString::fromLatin1(part), std::nullopt, crc);
        const QString path = QDir(driveC()).filePath(QStringLiteral("changed.") + FormatName(format));
        zip.write(path);
        return path;
    };
    // The .xls stream cut short after the last row of its sheet, its end record gone.
    QByteArray stream = book.biffStream();
    // The sheet starts at the first 0x0809 record after the stream's first record. The stream is
    // cut just before the next 0x000A record from there.
    const qsizetype sheetStart = FindRecord(stream, 0x0809, RecordEnd(stream, 0));
    stream.truncate(FindRecord(stream, 0x000A, sheetStart));
    // The cut stream becomes the only stream, named "Workbook", of a new compound file.
    CompoundFileWriter cut;
    cut.addStream(QStringLiteral("Workbook"), stream);
    struct Case
    {
        const char* what;
        QString path;
    };
    const Case cases[] = {
        {".ods content changed", changed(FixtureFormat::Ods, "content.xml")},
        {".xlsx sheet changed", changed(FixtureFormat::Xlsx, "xl/worksheets/sheet1.xml")},
        {".xls stream cut short", WriteBytes(QDir(driveC()).filePath("cut.xls"), cut.bytes())},
    };
    FrmLink* w = openImport();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open().execute("delete from kh00");
        open().execute("delete from kh02");
        import(w, c.path);
        // All three cases give the same damaged-file error. Nothing is stored, and the window is
        // left ready with the arrow pointer.
        EXPECT_EQ(result(), "错误号码：3274\r\n\r\n错误内容：工作表文件已损坏，无法读取");
        EXPECT_EQ(rows("kh00"), 0);
        EXPECT_EQ(rows("kh02"), 0);
        EXPECT_TRUE(w->CmdLink->isEnabled());
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    }
}

TEST_F(ImportTest, ReadingHappensWithNoDatabaseOpenAndTheButtonsOff)
{
    const SteppingMonotonicClock clock;
    FrmLink* w = openWithMembers(1100);
    // One sample each time the event loop turns: the open connections, and whether any of the
    // three buttons is enabled.
    std::vector<std::pair<int, bool>> seen;  // connections, a button enabled
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        seen.emplace_back(OpenDbConnections(), w->CmdPath->isEnabled() || w->CmdLink->isEnabled() || w->CmdExit->isEnabled());
    });
    watch.start(0);
    boxes.answer({mb::Ok, mb::Ok});
    // Samples taken before the question are dropped, so only those of the read itself are checked.
    boxes.onShow([&](const MsgBoxCall& call) {
        if (call.prompt == kConfirm)
            seen.clear();
    });
    // The watch ends with the write's first row: from then the database is open.
    SetImportFaultHook([&](int) { watch.stop(); });
    click(w->CmdLink);
    settle();
    EXPECT_EQ(result(), " 1100 条记录成功导入！");
    // At least two samples show the read lets events run while it works, with no database open and
    // the buttons off.
    ASSERT_GE(seen.size(), 2u);  // during the read, at least before it and between its pieces
    for (const auto& [connections, enabled] : seen) {
        EXPECT_EQ(connections, 0);
        EXPECT_FALSE(enabled);
    }
    // Once the import ends, CmdLink is enabled again.
    EXPECT_TRUE(w->CmdLink->isEnabled());
}

TEST_F(ImportTest, TheWindowRepaintsAndTakesNoInputWhileItWorks)
{
    const SteppingMonotonicClock clock;
    FrmLink* w = openWithMembers(1100);
    // Paints of the window and key or mouse presses that reach TxtPath, counted throughout.
    EventCounter paints(w, {QEvent::Paint});
    EventCounter input(w->TxtPath, {QEvent::KeyPress, QEvent::MouseButtonPress});
    auto mouse = [](QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    };
    auto typeAndClick = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(w->TxtPath, &key);
        mouse(w->TxtPath, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
        // The window's title bar dragged.
        QWidget* frame = w->subWindow();
        mouse(frame, QEvent::MouseMove, {40, 8}, Qt::NoButton);
        mouse(frame, QEvent::MouseButtonPress, {40, 8}, Qt::LeftButton);
        mouse(frame, QEvent::MouseMove, {140, 108}, Qt::LeftButton);
        mouse(frame, QEvent::MouseButtonRelease, {140, 108}, Qt::NoButton);
    };
    const QPoint placed = w->subWindow()->pos();
    // While it reads: a key and a click at every turn of the events.
    bool reading = false;
    int typedWhileReading = 0;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        if (!reading)
            return;
        typeAndClick();
        ++typedWhileReading;
    });
    typing.start(0);
    // Reading starts when the question shows. The write hook below clears the flag at the first
    // row written.
    boxes.onShow([&](const MsgBoxCall& call) { reading = call.prompt == kConfirm; });
    // While it writes, between rows: the repaint asked after an earlier row has been made.
    int asked = 0, seen = 0;
    int paintsAsked = 0;
    std::vector<Pointer> pointers;
    SetImportFaultHook([&](int written) {
        reading = false;
        // With 1100 rows, the hook acts on every hundredth count reported: 11 times in all (asked
        // == 11).
        if (written % 100 != 0)
            return;
        // Each turn after the first checks that the update() asked at the previous turn led to a
        // paint. So at most 10 of the 11 turns can count one.
        if (asked > 0 && paints.count > paintsAsked)
            ++seen;
        paintsAsked = paints.count;
        ++asked;
        w->update();
        typeAndClick();
        pointers.push_back(CurrentPointer());
    });
    boxes.answer({mb::Ok, mb::Ok});
    click(w->CmdLink);
    settle();
    EXPECT_EQ(result(), " 1100 条记录成功导入！");
    EXPECT_EQ(asked, 11);
    EXPECT_EQ(seen, 10);
    EXPECT_GT(typedWhileReading, 1);
    // No key or press reached TxtPath, neither while reading nor while writing, and the drag left
    // the window where it was.
    EXPECT_EQ(input.count, 0);
    EXPECT_EQ(w->subWindow()->pos(), placed);
    EXPECT_EQ(pointers, std::vector<Pointer>(11, Pointer::Hourglass));
    // Afterwards the window takes its input again.
    typeAndClick();
    // After the import the same key and press both reach TxtPath.
    EXPECT_EQ(input.count, 2);
}

TEST_F(ImportTest, AFailureWhileWritingUndoesTheWholeImport)
{
    addMember("M0000", "已有");
    std::vector<FixtureRow> sheet{kMembersHead};
    for (int i = 1; i <= 10; ++i)
        sheet.push_back(memberRow(QStringLiteral("M%1").arg(i, 4, 10, QChar(u'0'))));
    // The hook throws when it reports six rows written, partway through the ten.
    SetImportFaultHook([](int written) {
        if (written == 6)
            throw RuntimeError(3051, QStringLiteral("磁盘或网络错误"));
    });
    FrmLink* w = openImport();
    import(w, workbook(WorkbookFixture::single(sheet), FixtureFormat::Xlsx));
    EXPECT_EQ(result(), "错误号码：3051\r\n\r\n错误内容：磁盘或网络错误");
    // Only M0000, stored before the import, remains. Every row the import had written, and every
    // points row, is undone.
    EXPECT_EQ(rows("kh00"), 1);
    EXPECT_EQ(rows("kh02"), 0);
    EXPECT_TRUE(w->CmdExit->isEnabled());
    // The database is closed even after a failed write.
    EXPECT_EQ(OpenDbConnections(), 0);
}

TEST_F(ImportTest, TheExitGivesTheMenusBackOnlyWhenNoOtherWindowLockedThem)
{
    FrmLink* w = openImport();
    // The member window is opened while the import window is still there.
    ASSERT_TRUE(trigger(menu("ZldlKh")));  // the member window locks the menus
    settle();
    click(w->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmLink>(), nullptr);
    for (const char* top : {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"})
        EXPECT_FALSE(menu(top)->isEnabled()) << top;

    // Every window is unloaded so the second half starts with no window holding the menus.
    Form::unloadForm<FrmLink>();
    for (Form* f : Form::loadedForms())
        f->Unload();
    settle();
    logInAs(2);
    w = openImport();
    click(w->CmdExit);
    settle();
    // After a clean exit as user 2, Zldl is enabled again and Xtwh stays off.
    EXPECT_TRUE(menu("Zldl")->isEnabled());
    EXPECT_FALSE(menu("Xtwh")->isEnabled());
}

TEST(WorkbookImportText, TheClosingMessage)
{
    ImportResult r;
    r.added = 3;
    // The message starts with a blank before the count. With nothing skipped there is no list and
    // no total line.
    EXPECT_EQ(WorkbookImport::resultText(r), " 3 条记录成功导入！");
    r.skipped = {{4, "编码已存在"}};
    EXPECT_EQ(WorkbookImport::resultText(r), " 3 条记录成功导入！\r\n第4行：编码已存在\r\n……共1行未导入");
    // Only the three modes with instructions map to an import mode.
    EXPECT_EQ(ImportModeOf("Hyzl"), ImportMode::Members);
    EXPECT_EQ(ImportModeOf("Ywzl"), ImportMode::Staff);
    EXPECT_EQ(ImportModeOf("Spzl"), ImportMode::Goods);
    EXPECT_EQ(ImportModeOf("Hylx"), std::nullopt);
    EXPECT_EQ(ImportModeOf(""), std::nullopt);
}

TEST_F(ImportTest, TheFormsOfDatesAndAmounts)
{
    struct Case { const char* text; bool accepted; };
    // Accepted: year, month and day with one separator kind among -, / and ., a four-digit year,
    // blanks trimmed, and real days only. Refused: other orders, two-digit or zero-padded parts,
    // mixed separators and a time.
    const Case dates[] = {
        {"2024-3-5", true}, {"2024/03/05", true}, {"2024.3.5", true}, {" 2024-12-31 ", true},
        {"2024-3/5", false}, {"24-3-5", false}, {"2024-3-", false}, {"2024-02-30", false}, {"2024年3月5日", false},
        {"3/5/2024", false}, {"2024-003-05", false}, {"20240305", false}, {"2024-3-5 10:00", false},
        // The import's days: from the year 100 to 9999.
        {"0050-6-1", false}, {"0099-12-31", false}, {"0000-1-1", false}, {"0100-1-1", true}, {"9999-12-31", true},
    };
    std::vector<FixtureRow> sheet{kMembersHead};
    for (const Case& c : dates) {
        // The codes D1, D2 and so on follow the sheet's size, so each stays unique.
        FixtureRow r = memberRow(QStringLiteral("D%1").arg(sheet.size()));
        r.cells[4] = S(c.text);
        sheet.push_back(r);
    }
    // read() alone, with no window and no database, gives the refused rows with their sheet row
    // numbers.
    WorkbookImport members(ImportMode::Members);
    members.read(workbook(WorkbookFixture::single(sheet), FixtureFormat::Xlsx, "dates"));
    std::vector<ImportSkip> expected;
    for (size_t i = 0; i < std::size(dates); ++i)
        if (!dates[i].accepted)
            expected.push_back({int(i) + 2, "E列不是日期"});
    EXPECT_EQ(members.refused(), expected);

    const Case amounts[] = {
        {"12.5", true}, {"1,234.5", true}, {"-3", true}, {"1e3", true}, {" 7 ", true},
        {"12.5元", false}, {"1.2.3", false}, {"abc", false}, {"1e300", false}, {"１２", false},
    };
    std::vector<FixtureRow> goods{{{"货物编码"}}};
    for (const Case& c : amounts)
        goods.push_back({{QStringLiteral("G%1").arg(goods.size()), "茶杯", "日用品", "大号", "景德镇", "个", S(c.text), 1, "用"}});
    WorkbookImport import(ImportMode::Goods);
    import.read(workbook(WorkbookFixture::single(goods), FixtureFormat::Xlsx, "amounts"));
    expected.clear();
    for (size_t i = 0; i < std::size(amounts); ++i)
        if (!amounts[i].accepted)
            expected.push_back({int(i) + 2, "G列不是数字"});
    EXPECT_EQ(import.refused(), expected);
}

TEST_F(ImportTest, NoSixteenBitRowLimit)
{
    // Past row 32767, where a 16-bit row count would end.
    std::vector<FixtureRow> sheet{{{"货物编码"}}};
    // 32770 goods rows, so the last one sits in sheet row 32771.
    for (int i = 1; i <= 32770; ++i)
        sheet.push_back({{QStringLiteral("G%1").arg(i), "茶杯", "日用品", "大号", "景德镇", "个", 1, 1, "用"}});
    WorkbookImport import(ImportMode::Goods);
    import.read(workbook(WorkbookFixture::single(sheet), FixtureFormat::Xlsx, "long"));
    EXPECT_EQ(import.validRows(), 32770);
    dao::Database db = open();
    EXPECT_EQ(import.write(db).added, 32770);
    // The database is closed before recordTexts looks up the last row.
    db.close();
    EXPECT_FALSE(recordTexts("hw00", "hwbmi", {"G32770"}).isEmpty());
}

TEST_F(ImportTest, HalfASurrogatePairRefusesItsRowWithItsReason)
{
    // Where the formats carry a code unit of their own: .xlsx escapes and an .xls formula's text.
    struct Case { const char* what; FixtureFormat format; Cell name; };
    // Three .xlsx escapes that leave a half pair, and an .xls formula result with a lone high
    // half. In each case row 2 is refused and row 3 is still added.
    const Case cases[] = {
        {"shared string", FixtureFormat::Xlsx, Cell("张_xD800_三")},
        {"inline string ending in a high half", FixtureFormat::Xlsx, Cell::inlineText("张三_xD83D_")},
        {"low half alone", FixtureFormat::Xlsx, Cell("_xDC00_")},
        {"formula text", FixtureFormat::Xls, Cell::formulaText(QStringLiteral("张") + QChar(0xD800))},
    };
    FrmLink* w = openImport();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open().execute("delete from kh00");
        open().execute("delete from kh02");
        FixtureRow broken = memberRow("S001");
        broken.cells[1] = c.name;
        import(w, workbook(WorkbookFixture::single({kMembersHead, broken, memberRow("S002")}), c.format, "half"));
        EXPECT_EQ(result(), " 1 条记录成功导入！\r\n第2行：B列内容无法读取\r\n……共1行未导入");
        EXPECT_TRUE(storedMember("S001").isEmpty());
        EXPECT_TRUE(points("S001").isEmpty());
        EXPECT_EQ(storedMember("S002")[1], "张三");
    }
    // A pair whole is a character like any other.
    FixtureRow whole = memberRow("S003");
    // Two escapes that make a whole pair give the one character shown at the end.
    whole.cells[1] = Cell("_xD83D__xDE00_");
    import(w, workbook(WorkbookFixture::single({kMembersHead, whole}), FixtureFormat::Xlsx, "whole"));
    EXPECT_EQ(result(), " 1 条记录成功导入！");
    EXPECT_EQ(storedMember("S003")[1], "😀");
}

TEST_F(ImportTest, PastACellsLimitTheImportEndsInTheErrorBoxWithNothingWritten)
{
    // A remark (a memo, no size of its own) longer than a spreadsheet cell holds.
    const QString remark(32768, u'注');
    FrmLink* w = openImport();
    for (FixtureFormat format : kFormats) {
        SCOPED_TRACE(FormatName(format).toStdString());
        FixtureRow longRemark = memberRow("L002");
        // The .xls fixture carries the long remark as formula text.
        longRemark.cells[12] = format == FixtureFormat::Xls ? Cell::formulaText(remark) : Cell(remark);
        import(w, workbook(WorkbookFixture::single({kMembersHead, memberRow("L001"), longRemark}), format, "long"));
        // One over-long cell refuses the whole import with an error box, so L001 before it is not
        // written either.
        EXPECT_EQ(result(), "错误号码：3274\r\n\r\n错误内容：工作表中有单元格的内容太长，不能导入");
        EXPECT_EQ(rows("kh00"), 0);
        EXPECT_EQ(rows("kh02"), 0);
        EXPECT_TRUE(w->CmdLink->isEnabled());
    }
    // The longest a cell holds is still a remark.
    FixtureRow longest = memberRow("L003");
    // Exactly 32767 characters are accepted and stored whole.
    longest.cells[12] = Cell(QString(32767, u'注'));
    import(w, workbook(WorkbookFixture::single({kMembersHead, longest}), FixtureFormat::Xlsx, "longest"));
    EXPECT_EQ(result(), " 1 条记录成功导入！");
    EXPECT_EQ(storedMember("L003")[12].size(), 32767);
}

namespace {

// The package of a member workbook whose sheet holds one member row over and over, to about that
// many bytes: made and deflated as it goes, never held.
ZipPackage bigMemberSheet(FixtureFormat format, qint64 bytes, const QString& sheetPart)
{
    // Thirteen member texts repeated in every row, so the code M0000001 repeats as well. The sheet
    // is only meant to be large, not valid data.
    const QStringList texts{"M0000001", "张三", "ZS", "男", "1990-5-6", "110101199005060011", "东方公司",
                            "北京市东城区东直门外大街", "01012345678", "zs@example.com", "2020-1-2", "100010", "常客"};
    const QByteArray marker = "<!--rows-->";
    QByteArray row, around;
    if (format == FixtureFormat::Xlsx) {
        for (const QString& text : texts)
            row += "<c t=\"inlineStr\"><is><t>" + text.toUtf8() + "</t></is></c>";
        row = "<row>" + row + "</row>";
        around = XlsxSheet(marker);
    } else {
        for (const QString& text : texts)
            row += "<table:table-cell office:value-type=\"string\"><text:p>" + text.toUtf8() + "</text:p></table:table-cell>";
        row = "<table:table-row>" + row + "</table:table-row>";
        around = OdsContent(marker);
    }
    // The wrapper text is split at the marker: what comes before it, the repeated row, then what
    // comes after.
    const qsizetype at = around.indexOf(marker);
    ZipPackage zip = WorkbookFixture::single({kMembersHead}).package(format);
    zip.remove(sheetPart);
    // The row is repeated bytes / row.size() times, so the part comes close to the size asked for
    // without going over.
    zip.addRepeated(sheetPart, around.left(at), row, bytes / row.size(), around.mid(at + marker.size()));
    if (format == FixtureFormat::Xlsx) {
        // The texts of such a workbook, read before its sheet: a while of their own.
        const QString strings = QStringLiteral("xl/sharedStrings.xml");
        zip.remove(strings);
        // 400000 copies of one shared string make a part that takes a while to read, so the first
        // case can tell whether it was read at all.
        zip.addRepeated(strings, "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">",
                        S("<si><t>北京市东城区东直门外大街</t></si>").toUtf8(), 400000, "</sst>");
    }
    return zip;
}

}  // namespace

TEST_F(ImportTest, ASheetThatStatesItIsTooLargeIsRefusedBeforeAnyOfItIsRead)
{
    // What each part of the package gave while the import read it.
    QHash<QString, qint64> read;
    // Adds up the bytes each part gives, keyed by part name, for every read the import makes.
    SetZipReadObserver([&](const QString& part, qsizetype bytes) { read[part] += bytes; });
    const QString tooLarge = S("错误号码：3274\r\n\r\n错误内容：工作表文件中的内容太大，不能导入");
    const QString damaged = S("错误号码：3274\r\n\r\n错误内容：工作表文件已损坏，无法读取");
    FrmLink* w = openImport();
    for (FixtureFormat format : {FixtureFormat::Xlsx, FixtureFormat::Ods}) {
        const QString sheetPart =
            format == FixtureFormat::Xlsx ? QStringLiteral("xl/worksheets/sheet1.xml") : QStringLiteral("content.xml");
        // As large as the sheet of 400 000 members a shop tried.
        ZipPackage zip = bigMemberSheet(format, 317LL << 20, sheetPart);
        struct Case
        {
            const char* what;
            std::optional<quint64> stated;  // instead of its own size
            QString box;
            qint64 sheetRead;   // at most
            qint64 othersRead;  // at most, of the other parts together; -1: not looked at
        };
        // The first case states the part's own, true size, which is too large. The second states
        // only 1 MiB, so the import reads up to that and then finds the part damaged.
        const Case cases[] = {
            // Refused on what it states, before a byte of it or of the texts of an .xlsx.
            {"stating its own size", std::nullopt, tooLarge, 0, 16 * 1024},
            // Read no further than it states, then refused at its end.
            {"stating a megabyte", 1 << 20, damaged, 1 << 20, -1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(FormatName(format).toStdString() + ", " + c.what);
            // nullopt makes the package state the part's real size.
            zip.misstate(sheetPart, c.stated);
            const QString path = QDir(driveC()).filePath(QStringLiteral("big.") + FormatName(format));
            ASSERT_TRUE(zip.write(path));
            // The packed file stays under WorkbookMaxFileBytes, so the refusal has to come from
            // the size the part states, not from the file's own size.
            ASSERT_LT(QFileInfo(path).size(), WorkbookMaxFileBytes);
            open().execute("delete from kh00");
            open().execute("delete from kh02");
            read.clear();
            import(w, path);
            EXPECT_EQ(result(), c.box);
            EXPECT_LE(read.value(sheetPart), c.sheetRead);
            // Everything read from parts other than the sheet, compared only where the case gives
            // a limit.
            qint64 others = 0;
            for (auto it = read.cbegin(); it != read.cend(); ++it)
                others += it.key() == sheetPart ? 0 : it.value();
            if (c.othersRead >= 0) {
                EXPECT_LE(others, c.othersRead);
            }
            EXPECT_EQ(rows("kh00"), 0);
            EXPECT_EQ(rows("kh02"), 0);
            EXPECT_TRUE(w->CmdLink->isEnabled());
            EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        }
    }
}
