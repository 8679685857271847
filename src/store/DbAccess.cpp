/*
 * Names the program's database file and opens it through the drive map with the key setting. It
 * also counts the file's open connections, deletes its saved queries and formats the text of the
 * common error box.
 */
#include "store/DbAccess.h"

#include "core/DriveMap.h"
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
        // A number that is not negative gets a blank where a negative number's minus sign would
        // stand: 3031 gives "错误号码： 3031", and -5 gives "错误号码：-5".
        return head + (number >= 0 ? QStringLiteral(" ") : QString()) + QString::number(number)
               + QStringLiteral("\r\n") + body;
    case DbErrorBox::D: return description;
    }
    return description;
}

}  // namespace ms
