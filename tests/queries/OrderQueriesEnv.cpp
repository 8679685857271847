/*
 * Seeds the goods, staff, order-line and movement tables by column position through insertRow, and
 * reads the open window, the saved query and the recorded boxes back as text for the query-window
 * tests. openWindow must run before the control, grid and window readers, since they all look
 * inside window_.
 */
#include "queries/OrderQueriesEnv.h"

#include "support/TableTexts.h"
#include "widgets/FlexGrid.h"

namespace ms::test {

// Every test starts logged in as user 1.
OrderQueriesEnv::OrderQueriesEnv() { logInAs(1); }

void OrderQueriesEnv::addGoods(const QString& code, const QString& name)
{
    // Only code and name vary; the other cells of each goods row are the same.
    insertRow(QStringLiteral("hw00"), {code, name, QStringLiteral("饮料"), QStringLiteral("550ml"),
                                       QStringLiteral("杭州"), QStringLiteral("瓶"), Currency::fromInt(3),
                                       Currency(), QStringLiteral("  ")});
}

void OrderQueriesEnv::addStaff(const QString& code, const QString& name)
{
    insertRow(QStringLiteral("xs00"),
              {code, name, QStringLiteral("ZY"), QStringLiteral("男"), QDate(1990, 1, 1),
               QStringLiteral("110101199001010011"), QStringLiteral("北京市东城区"),
               QStringLiteral("13800001111"), QStringLiteral(" "), QDate(2020, 1, 1), QStringLiteral(" "),
               QStringLiteral("1")});
}

void OrderQueriesEnv::addLine(const Line& l)
{
    // The line's date is written into two positions in a row.
    insertRow(QStringLiteral("hw04"), {l.order, l.party, l.goods, l.date, l.date, l.staff, l.ordered,
                                       l.delivered, l.kind, l.state, QStringLiteral("  ")});
}

void OrderQueriesEnv::addMovement(const Movement& m)
{
    insertRow(QStringLiteral("hw01"),
              {m.when, m.goods, QStringLiteral(" "), QStringLiteral(" "), m.staff, m.summary,
               Currency(), Currency(), m.quantity, m.cost, m.sales, m.kind});
}

QStringList OrderQueriesEnv::rowsOf(const QString& sql, const dao::Params& values) const
{
    // A fresh open per call, so rows written since the last read are seen.
    dao::Database db = open();
    return RowTexts(db.openRecordset(sql, values), u'|');
}

Form* OrderQueriesEnv::openWindow(const char* item, const char* name)
{
    // EXPECT rather than ASSERT: a missing window is reported, and null is returned and stored.
    EXPECT_TRUE(trigger(menu(QString::fromLatin1(item))));
    settle();
    // Cleared after settle so boxes shown while the window loads are not counted.
    boxes.clear();
    window_ = Form::loadedForm(QString::fromLatin1(name));
    EXPECT_NE(window_, nullptr) << name;
    return window_;
}

FlexGrid* OrderQueriesEnv::grid() const { return control<FlexGrid>("MSFGrid"); }

QStringList OrderQueriesEnv::gridRow(int row) const
{
    QStringList cells;
    for (int c = 0; c < grid()->cols(); ++c)
        cells << grid()->textMatrix(row, c);
    return cells;
}

QStringList OrderQueriesEnv::gridRows() const
{
    QStringList rows;
    // Starts at row 1 to leave out the header row.
    for (int r = 1; r < grid()->rows(); ++r)
        rows << gridRow(r).join(u'|');
    return rows;
}

// Read anew each call, so it reflects the latest run that saved "000".
QString OrderQueriesEnv::savedSql() const { return open().queryDef(QStringLiteral("000")).sql; }

QStringList OrderQueriesEnv::savedValues() const
{
    QStringList values;
    for (const dao::Value& v : open().queryDef(QStringLiteral("000")).parameters)
        values << v.toText();
    return values;
}

QStringList OrderQueriesEnv::boxTexts() const
{
    QStringList texts;
    for (const MsgBoxCall& call : boxes.calls())
        texts << QString::number(call.style) + u'|' + call.title + u'|' + call.prompt;
    return texts;
}

}  // namespace ms::test
