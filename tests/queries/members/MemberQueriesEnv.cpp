/*
 * Implements the data and readback helpers of the member query tests. Each add call inserts one
 * row into its table in column order, filling the columns the tests never vary with fixed values.
 * Money turns the tests' decimal strings into amounts. The remaining helpers click below a grid's
 * rows or read back the recorded message boxes and the last print.
 */
#include "queries/members/MemberQueriesEnv.h"

#include "store/dao/Database.h"
#include "support/Money.h"
#include "widgets/FlexGrid.h"

#include <QTableView>
#include <QTest>

namespace ms::test {

// Of the fourteen values, only the code, name, birth day and the final status come from the
// caller.
void MemberQueriesEnv::addPerson(const QString& code, const QString& name, const QDate& born, const QString& status)
{
    insertRow(QStringLiteral("kh00"), {code, name, QStringLiteral("ZS"), QStringLiteral("男"), born,
                                       QStringLiteral("110101198003040022"), QStringLiteral("某某公司"),
                                       QStringLiteral("上海市浦东新区"), QStringLiteral("01012345678"),
                                       QStringLiteral(" "), QDate(2020, 1, 1), QStringLiteral("200120"),
                                       QStringLiteral(" "), status});
}

void MemberQueriesEnv::addStaffBorn(const QString& code, const QString& name, const QDate& born, const QString& status)
{
    insertRow(QStringLiteral("xs00"),
              {code, name, QStringLiteral("ZY"), QStringLiteral("男"), born, QStringLiteral("110101199001010011"),
               QStringLiteral("北京市东城区"), QStringLiteral("13800001111"), QStringLiteral(" "), QDate(2020, 1, 1),
               QStringLiteral(" "), status});
}

void MemberQueriesEnv::addItem(const QString& code, const QString& name, const QString& spec, const QString& unit)
{
    insertRow(QStringLiteral("hw00"), {code, name, QStringLiteral("饮料"), spec, QStringLiteral("杭州"), unit,
                                       Currency::fromInt(3), Currency(), QStringLiteral("  ")});
}

// The member code goes third. Quantity and amount pass through Money, and the remaining amount
// columns stay at empty Currency values.
void MemberQueriesEnv::addSale(const QString& member, const QString& goods, const QDate& day, const char* quantity,
                               const char* amount)
{
    insertRow(QStringLiteral("hw01"), {day, goods, member, QStringLiteral(" "), QStringLiteral("S0001"),
                                       QStringLiteral("销售"), Currency(), Currency(), Money(quantity), Currency(),
                                       Money(amount), QStringLiteral("4")});
}

void MemberQueriesEnv::addFunds(const QString& code, const QDate& day, const QString& kind, const char* credit,
                                const char* debit)
{
    // The credit and debit strings each become Money, in that column order.
    insertRow(QStringLiteral("kh03"), {code, day, kind, Money(credit), Money(debit)});
}

void MemberQueriesEnv::addPoints(const QString& code, const char* points)
{
    insertRow(QStringLiteral("kh02"), {code, Money(points), dao::Value()});
}

void MemberQueriesEnv::addContact(const QString& code, const QDate& day, const QString& content, const QString& state,
                                  const QString& result)
{
    // The day is written twice, into the second and the last columns.
    insertRow(QStringLiteral("kh04"), {code, day, content, state, result, day});
}

void MemberQueriesEnv::addShop()
{
    // The shop name is stored with a blank on each side. The print tests expect it trimmed.
    insertRow(QStringLiteral("uselz"), {QStringLiteral(" 科万商店 "), QStringLiteral("440100123456789"),
                                        QStringLiteral("广州市一路1号"), QStringLiteral("020-12345678"),
                                        QStringLiteral("工商银行"), QStringLiteral("6222 0000 1111")});
}

void MemberQueriesEnv::clickBelowRows(FlexGrid* grid)
{
    // Refreshing first makes the view's row geometry match the grid's current row count.
    grid->refresh();
    QTableView* view = grid->view();
    // rows() counts the header, so the last listed row sits at view index rows() - 2. For example,
    // rows() of 4 gives 2, and a header-only grid gives -1.
    const int last = grid->rows() - 2;
    // With no data rows the click goes 5 px below the viewport's top. Otherwise it goes 5 px under
    // the last row's bottom edge.
    const int y = last < 0 ? 5 : view->rowViewportPosition(last) + view->rowHeight(last) + 5;
    // The expectation fails if the spot lies outside the viewport, where the click could not be a
    // click on empty space.
    EXPECT_LT(y, view->viewport()->height());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->columnViewportPosition(0) + 10, y));
}

QStringList MemberQueriesEnv::prompts() const
{
    QStringList texts;
    // Prompts are collected in the order the boxes were shown.
    for (const MsgBoxCall& call : boxes.calls())
        texts << call.prompt;
    return texts;
}

QStringList MemberQueriesEnv::printedTexts() const
{
    QStringList texts;
    // Only the text calls of the most recent print are collected, in order.
    for (const PrintCall& call : printer.last().all(PrintCall::Kind::Text))
        texts << call.text;
    return texts;
}

}  // namespace ms::test
