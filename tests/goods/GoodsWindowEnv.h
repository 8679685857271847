#pragma once

#include "core/Currency.h"
#include "forms/Form.h"
#include "support/ShellDbEnv.h"
#include "support/Ui.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace ms::test {

// The main window over a freshly created database, logged in as an administrator, for the goods
// windows opened from their menu items.
class GoodsWindowEnv : public ShellDbEnv
{
protected:
    GoodsWindowEnv();


    struct Goods
    {
        QString code;
        QString name = QStringLiteral("矿泉水");
        QString category = QStringLiteral("饮料");
        QString spec = QStringLiteral("550ml");
        QString origin = QStringLiteral("杭州");
        QString unit = QStringLiteral("瓶");
        Currency price = {};
        Currency points = {};
        QString use = QStringLiteral("饮用");
    };
    void addGoods(const Goods& g);
    // A movement row of hw01 for the goods code: its kind (kcbz) and day.
    void addMovement(const QString& code, const QString& kind, const QDate& day);
    // Every column of the goods row as text (Null as "<null>"); empty when there is none.
    QStringList goods(const QString& code) const;

    // The window's focus widget; the edit part of a combo box stands for the combo box.
    static QWidget* focused(const QWidget* window);
    // The selection of a box as (start, length).
    static std::pair<int, int> selection(const QWidget* box);
};

}  // namespace ms::test
