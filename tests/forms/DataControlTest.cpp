#include "forms/DataControl.h"
#include "store/DbAccess.h"
#include "store/dao/DaoError.h"
#include "support/DbFixture.h"
#include "support/RawSql.h"
#include "support/SavedQueryFixture.h"
#include "support/Screens.h"
#include "widgets/ComboBox.h"
#include "widgets/ListBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

using namespace ms::dao;
using ms::DataControl;
using namespace Qt::StringLiterals;

namespace {
QStringList items(QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}
QStringList items(ms::ListBox& list)
{
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i)
        out << list.List(i);
    return out;
}
}  // namespace

class DataControls : public ms::test::DbFixture {
protected:
    void SetUp() override
    {
        Database db = open();
        const char16_t* members[][3] = {{u"M03", u"苹果", u"1"}, {u"M01", u"阿胶", u"1"},
                                        {u"M02", u"可乐", u"2"}, {u"M04", u"茶叶", u"1"}};
        for (const auto& m : members)
            db.execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values (?, ?, ?)"),
                       {QString::fromUtf16(m[0]), QString::fromUtf16(m[1]), QString::fromUtf16(m[2])});
    }
};

TEST_F(DataControls, FeedListsFromAStatementATableOrASavedQuery)
{
    QWidget window;
    auto* data1 = new DataControl(QStringLiteral("Data1"), &window);
    EXPECT_EQ(window.findChild<DataControl*>(QStringLiteral("Data1")), data1);
    ms::ListBox names;
    data1->setRecordSource(QStringLiteral("select khmc from kh00 where khzt='1'order by khmc"));
    data1->refresh();
    data1->setListField(&names, QStringLiteral("khmc"));
    EXPECT_EQ(items(names), (QStringList{QStringLiteral("阿胶"), QStringLiteral("茶叶"), QStringLiteral("苹果")}));

    QComboBox codes;
    codes.setEditable(true);
    codes.setEditText(QStringLiteral("M0"));
    DataControl data2(QStringLiteral("Data2"));
    data2.setRecordSource(QStringLiteral("kh00"));
    data2.setListField(&codes, QStringLiteral("khbm"));
    data2.refresh();
    EXPECT_EQ(items(codes), (QStringList{"M03", "M01", "M02", "M04"}));
    EXPECT_EQ(codes.currentText(), QStringLiteral("M0"));  // the typed text stays

    // A saved query with its values, and a statement with parameter values.
    open().createQueryDef(QStringLiteral("000"), QStringLiteral("select khbm from kh00 where khzt = ? order by khbm"), {"1"});
    QComboBox listOnly;
    DataControl data3(QStringLiteral("Data3"));
    data3.setRecordSource(QStringLiteral("000"));
    data3.setListField(&listOnly, QStringLiteral("khbm"));
    data3.refresh();
    EXPECT_EQ(items(listOnly), (QStringList{"M01", "M03", "M04"}));
    EXPECT_EQ(listOnly.currentIndex(), -1);  // nothing chosen after filling
    data3.setRecordSource(QStringLiteral("select khbm from kh00 where khmc like ?"), {"*果*"});
    data3.refresh();
    EXPECT_EQ(items(listOnly), QStringList{"M03"});
}

TEST_F(DataControls, HoldTheirRowsWhileTheirWindowIsOpen)
{
    DataControl data(QStringLiteral("Data1"));
    ms::ListBox list;
    open().createQueryDef(QStringLiteral("000"), QStringLiteral("select khbm from kh00 order by khbm"));
    data.setRecordSource(QStringLiteral("000"));
    data.refresh();
    data.setListField(&list, QStringLiteral("khbm"));
    {
        Database db = open();
        ms::PurgeQueryDefs(db);
        db.execute(QStringLiteral("delete from kh00 where khbm = 'M01'"));
    }
    EXPECT_EQ(data.recordCount(), 4);
    EXPECT_EQ(data.fieldTexts(QStringLiteral("khbm")), (QStringList{"M01", "M02", "M03", "M04"}));
    // A refresh that fails keeps the rows and the list as they were.
    EXPECT_EQ(ms::test::ErrorNumber([&] { data.refresh(); }), err::InputNotFound);
    EXPECT_EQ(items(list).size(), 4);
    // A refresh reads what other connections have written since.
    data.setRecordSource(QStringLiteral("select khbm from kh00 order by khbm"));
    data.refresh();
    EXPECT_EQ(items(list), (QStringList{"M02", "M03", "M04"}));
}

// The program's own combo box in its two styles.
TEST_F(DataControls, FeedTheProgramsComboBox)
{
    DataControl data(QStringLiteral("Data1"));
    data.setRecordSource(QStringLiteral("select khbm from kh00 order by khbm"));
    data.refresh();
    ms::ComboBox dropDown(ms::ComboBox::Style::DropDown);
    dropDown.SetText(QStringLiteral("M9"));
    data.setListField(&dropDown, QStringLiteral("khbm"));
    EXPECT_EQ(dropDown.ListCount(), 4);
    EXPECT_EQ(dropDown.Text(), QStringLiteral("M9"));
    ms::ComboBox list(ms::ComboBox::Style::DropDownList);
    data.setListField(&list, QStringLiteral("khbm"));
    EXPECT_EQ(list.ListCount(), 4);
    EXPECT_EQ(list.ListIndex(), -1);
    list.SetText(QStringLiteral("M02"));
    data.refresh();  // a refresh keeps the chosen code when it is still listed
    EXPECT_EQ(list.Text(), QStringLiteral("M02"));
    EXPECT_EQ(list.List(list.ListIndex()), QStringLiteral("M02"));
}

// A list filled again keeps the text of its edit part, shown from its start as every text the
// program sets: here the first name listed, which Qt writes into the box as it fills it.
TEST_F(DataControls, AListFilledAgainShowsTheTextItKeptFromItsStart)
{
    const QString name = QStringLiteral("农夫山泉饮用天然水瓶");
    open().execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values ('M00', ?, '1')"), {name},
                   ExecOption::FailOnError);
    QWidget window;
    ms::ComboBox names(ms::ComboBox::Style::DropDown, &window);
    names.setFixedWidth(90);
    window.show();
    DataControl data(QStringLiteral("Data1"));
    data.setRecordSource(QStringLiteral("select khmc from kh00 order by khbm"));
    data.refresh();
    data.setListField(&names, QStringLiteral("khmc"));
    names.SetText(name);
    names.lineEdit()->end(false);
    data.refresh();
    EXPECT_EQ(names.Text(), name);
    EXPECT_GT(names.lineEdit()->fontMetrics().horizontalAdvance(name), names.lineEdit()->width());
    EXPECT_EQ(ms::test::ScrolledOutLeft(names.lineEdit()), 0);
}

// Widgets bound before the refresh: only their fields are read, the lists are those of a whole
// read; a field bound later reads the source whole again.
TEST_F(DataControls, ReadOnlyTheFieldsBoundBeforeTheRefresh)
{
    struct Case
    {
        const char* source;
        QStringList bound;  // fields bound before the refresh
        int fieldsHeld;
    };
    const Case cases[] = {
        {"select * from kh00", {"khbm"}, 1},
        {"select * from kh00", {"khbm", "KHMC", "khbm"}, 2},
        {"kh00", {"khmc"}, 1},
        {"select * from kh00", {}, 14},
    };
    for (const Case& c : cases) {
        DataControl whole(QStringLiteral("Data1"));
        whole.setRecordSource(QString::fromLatin1(c.source));
        whole.refresh();

        DataControl data(QStringLiteral("Data2"));
        data.setRecordSource(QString::fromLatin1(c.source));
        std::vector<std::unique_ptr<QComboBox>> boxes;
        for (const QString& field : c.bound) {
            boxes.push_back(std::make_unique<QComboBox>());
            data.setListField(boxes.back().get(), field);
            EXPECT_EQ(boxes.back()->count(), 0) << c.source;
        }
        data.refresh();
        EXPECT_EQ(data.fieldCount(), c.fieldsHeld) << c.source;
        EXPECT_EQ(data.recordCount(), 4) << c.source;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(items(*boxes[i]), whole.fieldTexts(c.bound[int(i)])) << c.source << " " << c.bound[int(i)].toStdString();

        // Another field, bound or asked for afterwards, comes from a whole read.
        ms::ListBox states;
        data.setListField(&states, QStringLiteral("khzt"));
        EXPECT_EQ(items(states), (QStringList{"1", "1", "2", "1"})) << c.source;
        EXPECT_EQ(data.fieldTexts(QStringLiteral("khdz")), whole.fieldTexts(QStringLiteral("khdz"))) << c.source;
        EXPECT_EQ(data.fieldCount(), 14) << c.source;
    }
}

// The reset after a window's own write reads a source again only where the write or another
// window could have changed its rows: its table written, rows added to it meanwhile (an import),
// another record source, or no table named. Otherwise another program's change stays unseen.
TEST_F(DataControls, AfterAWriteReadAgainOnlyWhatTheWriteOrAnImportCouldChange)
{
    const QString names = QStringLiteral("select khmc from kh00 where khzt='1'order by khmc");
    struct Case
    {
        const char* what;
        QString table;  // the source's table as the window names it
        QStringList written;
        std::function<void(DataControl&)> meanwhile;
        bool readAgain;
    };
    const Case cases[] = {
        {"another table written", QStringLiteral("kh00"), {QStringLiteral("kh04")}, nullptr, false},
        {"its own table written", QStringLiteral("kh00"), {QStringLiteral("KH00")}, nullptr, true},
        {"rows added to its table", QStringLiteral("kh00"), {QStringLiteral("kh04")},
         [this](DataControl&) {
             open().execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values ('M09', '白菜', '2')"));
         },
         true},
        {"another record source", QStringLiteral("kh00"), {QStringLiteral("kh04")},
         [](DataControl& data) { data.setRecordSource(QStringLiteral("select khmc from kh00 order by khmc")); }, true},
        {"no table named", QString(), {QStringLiteral("kh04")}, nullptr, true},
    };
    for (const Case& c : cases) {
        DataControl data(QStringLiteral("Data1"));
        ms::ListBox list;
        data.setRecordSource(names);
        data.setSourceTable(c.table);
        data.setListField(&list, QStringLiteral("khmc"));
        data.refresh();
        open().execute(QStringLiteral("update kh00 set khmc = '杏仁' where khbm = 'M01'"));
        if (c.meanwhile)
            c.meanwhile(data);
        data.refreshAfterWrite(c.written);
        EXPECT_EQ(items(list).contains(QStringLiteral("杏仁")), c.readAgain) << c.what;
        EXPECT_EQ(items(list).contains(QStringLiteral("阿胶")), !c.readAgain) << c.what;
        open().execute(QStringLiteral("update kh00 set khmc = '阿胶' where khbm = 'M01'"));
        open().execute(QStringLiteral("delete from kh00 where khbm = 'M09'"));
    }
}

// A name list over names that differ only in case, in width, in accents or in kana: a seeded
// sequence of saves, changes, cancellations and restorations as the member window makes them,
// each one put in place with placeRow, and after every step the list is a fresh read's. A step
// that went wrong is noted and the list read again, so that each step is checked on its own.
TEST_F(DataControls, PlaceRowListsEveryNameWhereAFreshReadDoesAmongCaseAndWidthNeighbours)
{
    const QString names = QStringLiteral("select khmc from kh00 where khzt='1'order by khmc");
    const QStringList pool = {
        u"ee"_s,   u"EE"_s,       u"Ee"_s,       u"eE"_s,   u"ｅｅ"_s, u"ＥＥ"_s,   u"ｅe"_s,    u"Ｅe"_s, u"ée"_s,
        u"Ée"_s,   u"e\u0301e"_s, u"Tom"_s,      u"TOM"_s,  u"tom"_s,  u"Ｔｏｍ"_s, u"ＴＯＭ"_s, u"王a"_s, u"王A"_s,
        u"王ａ"_s, u"王Ａ"_s,     u"あい"_s,     u"アイ"_s, u"ｱｲ"_s,   u"ss"_s,     u"SS"_s,     u"ß"_s,   u"ﬁ"_s,
        u"fi"_s,   u"FI"_s,       u"e\u00ADe"_s, u"张三"_s, u"长江"_s, u"李四"_s,
    };
    {
        Database db = open();
        db.execute(QStringLiteral("delete from kh00"));
    }
    DataControl data(QStringLiteral("Data1"));
    ms::ListBox list;
    data.setRecordSource(names);
    data.setSourceTable(QStringLiteral("kh00"));
    data.setListField(&list, QStringLiteral("khmc"));
    data.refresh();

    struct Row
    {
        QString code, name;
        bool listed;
    };
    std::vector<Row> rows;
    std::mt19937 random(46);
    auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    auto aName = [&] { return pool[qsizetype(pick(std::size_t(pool.size())))]; };
    auto listedIf = [](bool listed, const QString& name) { return listed ? std::optional(name) : std::nullopt; };
    int mismatches = 0;
    QString first;
    constexpr int Steps = 400;
    for (int step = 0; step < Steps; ++step) {
        DataControl::RowChange change;
        QString what;
        const std::size_t kind = rows.size() < 6 ? 0 : pick(4);
        if (kind == 0) {
            Row row{QStringLiteral("M%1").arg(rows.size(), 4, 10, QLatin1Char('0')), aName(), true};
            open().execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values (?, ?, '1')"),
                           {row.code, row.name});
            change = {std::nullopt, row.name, true};
            what = u"save "_s + row.name;
            rows.push_back(row);
        } else {
            Row& row = rows[pick(rows.size())];
            if (kind == 1) {
                const QString name = aName();
                open().execute(QStringLiteral("update kh00 set khmc = ? where khbm = ?"), {name, row.code});
                change = {listedIf(row.listed, row.name), listedIf(row.listed, name)};
                what = u"change "_s + row.code + u" "_s + row.name + u" to "_s + name;
                row.name = name;
            } else {
                row.listed = !row.listed;
                open().execute(QStringLiteral("update kh00 set khzt = ? where khbm = ?"),
                               {row.listed ? u"1"_s : u"2"_s, row.code});
                change = {listedIf(!row.listed, row.name), listedIf(row.listed, row.name)};
                what = (row.listed ? u"restore "_s : u"cancel "_s) + row.code + u" "_s + row.name;
            }
        }
        data.placeRow(change);
        const QStringList asRead = [&] {
            DataControl fresh(QStringLiteral("Data2"));
            fresh.setRecordSource(names);
            fresh.refresh();
            return fresh.fieldTexts(QStringLiteral("khmc"));
        }();
        if (items(list) != asRead) {
            if (++mismatches == 1)
                first = QStringLiteral("step %1, %2: %3 against %4")
                            .arg(step)
                            .arg(what, items(list).join(u'|'), asRead.join(u'|'));
            data.refresh();
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << Steps << " steps; the first: " << first.toStdString();
}

// A saved query put into the file past the layer runs through a data control only as it runs by
// name: anything but a select the dialect reads, and queries that select from each other or
// expand past a statement's bound, are refused; what the layer stores is read.
class DataControlSavedQueries : public ms::test::SavedQueryFixture {};

TEST_F(DataControlSavedQueries, OnlyASelectTheDialectReadsRuns)
{
    open().execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values ('M01', '张三', '1')"), {},
                   ExecOption::FailOnError);
    const QString attached = QDir(QDir::tempPath()).filePath(
        QStringLiteral("memberstore-attached-%1.mdb").arg(QCoreApplication::applicationPid()));
    QFile::remove(attached);
    const QStringList before = everything();
    QWidget window;
    auto* data1 = new DataControl(QStringLiteral("Data1"), &window);
    for (const QString& text : ms::test::StatementsNoSavedQueryRuns(attached)) {
        SCOPED_TRACE(text.toStdString());
        storeRaw(QStringLiteral("000"), text);
        data1->setRecordSource(QStringLiteral("000"));
        EXPECT_EQ(ms::test::ErrorNumber([&] { data1->refresh(); }), err::InvalidOperation);
        EXPECT_EQ(everything(), before);
        EXPECT_FALSE(QFileInfo::exists(attached));
        ms::test::ExecRawSql(QStringLiteral("DELETE FROM \"MSysQueries\";"));
    }
    storeRaw(QStringLiteral("000"), QStringLiteral("select khbm from kh00 where khzt = ?"), "01000000010100000002" "0031");
    data1->setRecordSource(QStringLiteral("000"));
    data1->refresh();
    EXPECT_EQ(data1->recordCount(), 1);
}

TEST_F(DataControlSavedQueries, ACycleOrAChainIsRefused)
{
    QWidget window;
    auto* data1 = new DataControl(QStringLiteral("Data1"), &window);
    for (const ms::test::SavedQueryLoop& c : ms::test::SavedQueryLoops()) {
        SCOPED_TRACE(c.what);
        ms::test::ExecRawSql(QStringLiteral("DELETE FROM \"MSysQueries\";"));
        for (const auto& [name, statement] : c.queries)
            storeRaw(name, statement);
        data1->setRecordSource(c.queries.back().first);
        EXPECT_EQ(ms::test::ErrorNumber([&] { data1->refresh(); }), c.number);
    }
}
