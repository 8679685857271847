#pragma once

#include "core/Currency.h"
#include "store/dao/Value.h"
#include "support/EntryWindowEnv.h"
#include "support/Money.h"
#include "workbook/WorkbookWriter.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace ms {
class FlexGrid;
}

namespace ms::test {

// The main window over a fresh file, logged in as an administrator, with the goods, balances and
// movements the goods queries read, and the ways to drive their windows.
class GoodsQueryEnv : public EntryWindowEnv
{
protected:
    // A goods row; a text given as a Null value stays Null.
    struct Goods
    {
        QString code;
        dao::Value name = QStringLiteral("矿泉水");
        dao::Value category = QStringLiteral("饮料");
        dao::Value spec = QStringLiteral("550ml");
        dao::Value origin = QStringLiteral("杭州");
        Currency price = {};
        Currency points = {};
        dao::Value use = QStringLiteral("饮用");
    };
    void addGoods(const Goods& g);
    // A stock balance row with its quantity on hand.
    void addBalance(const QString& code, Currency onHand);

    struct Movement
    {
        QString code;
        QDate day;
        QString kind = QStringLiteral("2");  // 2 stock-in, 3 non-sales stock-out, 4 sale
        QString summary = QStringLiteral("进货");
        Currency inQuantity = {};
        Currency inAmount = {};
        Currency outQuantity = {};
        Currency outAmount = {};
    };
    void addMovement(const Movement& m);

    // The rows of a statement, each row's columns as text joined by '|' (money as plain digits,
    // dates yyyy-m-d, Null as "<null>").
    QStringList select(const QString& statement, const dao::Params& params = {}) const;

    // The statement of the saved query "000" (empty when there is none).
    QString saved000() const;
    // One column of the grid below the header.
    static QStringList gridColumn(const FlexGrid* grid, int column);
    // The help button disables the window until the help window, showing the text that begins
    // so, is closed; then the exit button unloads it and gives the menus back.
    // An export made to fail at the step: the failure message, the button and the arrow back,
    // the older report at `path` as it was.
    void failedExportKeepsTheOlder(QAbstractButton* print, const QString& path, WorkbookStep step);
    void helpThenExit(Form* window, QAbstractButton* help, QAbstractButton* exit, const QString& key,
                      const QString& firstSentence);
};

}  // namespace ms::test
