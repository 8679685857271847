#pragma once

#include "goods/OrderLinesForm.h"
#include "support/EntryWindowEnv.h"

#include <QString>

namespace ms::test {

// The two order windows opened from their menu items (EntryWindowEnv), with the movements that
// keep an order line from being deleted.
class OrderWindowEnv : public EntryWindowEnv
{
protected:
    // A movement row (hw01) that carries the order number and goods code.
    void addMovement(const QString& order, const QString& goods, const QString& kind = QStringLiteral("2"));
};

}  // namespace ms::test
