#include "store/DbAccess.h"

#include "platform/DriveMap.h"
#include "platform/MsgBox.h"
#include "store/DbKey.h"

namespace ms {

QString DbDrivePath() { return QStringLiteral("c:\\kvdata\\tolv6.mdb"); }

QString DbFilePath() { return MapPath(DbDrivePath()); }

dao::Database OpenDb() { return dao::Database::open(DbFilePath(), DatabaseKey()); }

int OpenDbConnections() { return dao::Database::openCount(DbFilePath()); }

void PurgeQueryDefs(dao::Database& db) { db.deleteQueryDefs(); }

QString DbErrorText(int number, const QString& description, DbErrorBox variant)
{
    const QString head = QStringLiteral("错误号码：");
    const QString body = QStringLiteral("错误内容：") + description;
    switch (variant) {
    case DbErrorBox::A: return head + QString::number(number) + QStringLiteral("\r\n\r\n") + body;
    case DbErrorBox::B: return head + QString::number(number) + QStringLiteral("\r\n") + body;
    case DbErrorBox::C:
        return head + (number >= 0 ? QStringLiteral(" ") : QString()) + QString::number(number)
               + QStringLiteral("\r\n") + body;
    case DbErrorBox::D: return description;
    }
    return description;
}

void ShowDbError(int number, const QString& description, DbErrorBox variant)
{
    const int style = variant == DbErrorBox::C ? mb::OkOnly : mb::Information;
    MsgBox(DbErrorText(number, description, variant), style, QString());
}

void ShowDbError(const RuntimeError& error, DbErrorBox variant)
{
    ShowDbError(error.number(), error.description(), variant);
}

}  // namespace ms
