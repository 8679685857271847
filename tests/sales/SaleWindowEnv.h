#pragma once

#include "core/Currency.h"
#include "sales/FrmHwxs.h"
#include "support/EntryWindowEnv.h"
#include "widgets/ComboBox.h"

#include <QString>
#include <QStringList>

namespace ms::test {

// The sale window opened from 商品销售 over a small shop: member M0001 张三 with 100 points and
// 100.00 in funds, M0002 李四 cancelled; goods G0001 矿泉水 (10 on hand, half a point a unit) and
// G0002 绿茶 (5 on hand), both at the list price 3; active staff S0001 郑一.
class SaleWindowEnv : public EntryWindowEnv
{
protected:
    void SetUp() override;

    static Currency C(const char* text);

    // Types the text into the box and presses Enter.
    void enter(QWidget* box, const QString& text);
    void member(const QString& code = QStringLiteral("M0001")) { enter(f->CboHybm, code); }
    // One line through the chain, from the goods box on.
    void line(const QString& goods, const QString& price, const QString& quantity,
              const QString& staff = QStringLiteral("S0001"));
    // Every row of a table as text.
    QStringList table(const QString& name);
    // Everything a posting writes.
    QStringList written();
    // Total, points, balance, balance after the bill, cash to add.
    QStringList figures() const;
    // The shop's details as the shop-details window stores them.
    void addShop();

    FrmHwxs* f = nullptr;
};

}  // namespace ms::test
