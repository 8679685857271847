/*
 * Fills the goods, balance and movement tables through insertRow with the fixed values the goods
 * queries expect, and reads results back as text for comparison. select and saved000 each open
 * their own database handle, so they see whatever the window under test has written. The two
 * scenario helpers drive a window through a forced export failure and through help then exit.
 * Along the way they check the recorded message boxes, the pointer, the enabled state and the
 * menus, using boxes, click and settle from the base environment.
 */
#include "queries/goods/GoodsQueryEnv.h"

#include "forms/LoginState.h"
#include "store/dao/Database.h"
#include "system/FrmHelp.h"
#include "widgets/FlexGrid.h"
#include "widgets/MousePointer.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QPlainTextEdit>

namespace ms::test {

void GoodsQueryEnv::addGoods(const Goods& g)
{
    // Values go in the column order of hw00, so a Null dao::Value given in Goods is stored as
    // Null. The unit between origin and price is always the same fixed text.
    insertRow(QStringLiteral("hw00"), {g.code, g.name, g.category, g.spec, g.origin, QStringLiteral("瓶"), g.price,
                                       g.points, g.use});
}

void GoodsQueryEnv::addBalance(const QString& code, Currency onHand)
{
    // Only the fifth column carries the given quantity; the three columns before it get
    // default-constructed Currency values.
    insertRow(QStringLiteral("hw02"), {code, Currency(), Currency(), Currency(), onHand});
}

void GoodsQueryEnv::addMovement(const Movement& m)
{
    // Kind "2" counts as stock-in. For it and for kind "4" the fifth column gets S0001, while any
    // other kind, e.g. "3", gets a single blank; the kind itself is also stored last.
    const bool in = m.kind == u"2";
    insertRow(QStringLiteral("hw01"),
              {m.day, m.code, QStringLiteral("M0001"), QStringLiteral(" "),
               in || m.kind == u"4" ? QStringLiteral("S0001") : QStringLiteral(" "), m.summary, m.inQuantity,
               m.inAmount, m.outQuantity, m.outAmount, Currency(), m.kind});
}

QStringList GoodsQueryEnv::select(const QString& statement, const dao::Params& params) const
{
    dao::Database db = open();
    dao::Recordset rs = db.openRecordset(statement, params);
    QStringList out;
    // Walks the recordset to eof, one string per row, so an empty result gives an empty list.
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const dao::Value v = rs.value(i);
            // Null is written as "<null>" so it can be told apart from an empty text.
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toText());
        }
        out << cells.join(u'|');
    }
    return out;
}

QString GoodsQueryEnv::saved000() const
{
    dao::Database db = open();
    // The name list is checked first so that a missing "000" yields an empty string instead of a
    // lookup of an absent definition.
    return db.queryDefNames().contains(QStringLiteral("000")) ? db.queryDef(QStringLiteral("000")).sql : QString();
}

QStringList GoodsQueryEnv::gridColumn(const FlexGrid* grid, int column)
{
    QStringList cells;
    // Starts at row 1 to skip the header, so a grid holding only its header gives an empty list.
    for (int r = 1; r < grid->rows(); ++r)
        cells << grid->textMatrix(r, column);
    return cells;
}

void GoodsQueryEnv::failedExportKeepsTheOlder(QAbstractButton* print, const QString& path, WorkbookStep step)
{
    // The older report is read whole before the click so its bytes can be compared afterwards; if
    // the file does not exist yet, the test stops here.
    QFile older(path);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    const QByteArray bytes = older.readAll();
    older.close();
    boxes.clear();
    // The handler fails only the chosen workbook step. It is cleared right after the click so
    // later exports in the same test run normally.
    SetWorkbookFaultHandler([step](WorkbookStep at) { return at == step; });
    click(print);
    SetWorkbookFaultHandler({});
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("系统链接EXECL发生错误，请关闭系统，重新进入"));
    EXPECT_EQ(boxes.last().style, mb::Information);
    EXPECT_TRUE(print->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // Reopened and compared byte for byte: the failed export left the existing file as it was.
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), bytes);
}

void GoodsQueryEnv::helpThenExit(Form* window, QAbstractButton* help, QAbstractButton* exit, const QString& key,
                                 const QString& firstSentence)
{
    // While the window is open its menu Zlfd is disabled; after exit, all four top menus are
    // enabled again.
    EXPECT_FALSE(menu(QStringLiteral("Zlfd"))->isEnabled());
    click(help);
    EXPECT_EQ(Moduqarnix::HelpKey, key);
    EXPECT_FALSE(window->isEnabled());
    auto* helpWindow = Form::instance<FrmHelp>();
    ASSERT_NE(helpWindow, nullptr);
    EXPECT_TRUE(helpWindow->TxtHelp->toPlainText().startsWith(firstSentence));
    helpWindow->close();
    settle();
    EXPECT_TRUE(window->isEnabled());
    // Closing the help window clears the help key as well as enabling the window again.
    EXPECT_TRUE(Moduqarnix::HelpKey.isEmpty());

    // The name is taken before exit so that loadedForm can afterwards be asked for it and return
    // nothing.
    const QString name = window->objectName();
    click(exit);
    settle();
    EXPECT_EQ(Form::loadedForm(name), nullptr);
    for (const char* top : {"Zldl", "Zlfd", "Xtwh", "Xtsm"})
        EXPECT_TRUE(menu(QString::fromLatin1(top))->isEnabled()) << top;
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

}  // namespace ms::test
