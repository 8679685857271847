#include "store/UserLogin.h"

#include <QStringList>

namespace ms::UserLogin {

namespace {

// The characters of the column's text as the password box counts them, at least `least`: its
// characters, and one more for each past U+FFFF among the first ones (only a shorter text can fall
// short). The engine's trim() takes off blanks (U+0020) alone, as Trim does.
QString longEnough(const QString& column)
{
    QStringList counted{QStringLiteral("length(%1)").arg(column)};
    for (int i = 1; i < ShortestPassword; ++i)
        counted << QStringLiteral("(unicode(substr(%1, %2, 1) || ' ') > 65535)").arg(column).arg(i);
    return QStringLiteral("%1 >= %2").arg(counted.join(QStringLiteral(" + "))).arg(ShortestPassword);
}

QString trimmed(const QString& column) { return QStringLiteral("%1 COLLATE BINARY = trim(%1)").arg(column); }

}  // namespace

QList<dao::TableRule> Rules()
{
    const QString name = QStringLiteral("\"passuser\""), password = QStringLiteral("\"passwods\"");
    const QString administrator =
        QStringLiteral("EXISTS (SELECT 1 FROM \"usepa\" WHERE \"passpids\" = %1 AND %2 AND %3 AND %4)")
            .arg(QString::number(Administrator), trimmed(name), trimmed(password), longEnough(password));
    return {{longEnough(password), dao::Flaw::ShortPassword, QStringLiteral("passwods")},
            {administrator, dao::Flaw::NoAdministrator, QStringLiteral("passpids")}};
}

}  // namespace ms::UserLogin
