#pragma once

// Members as a big shop has them, for the benches that need many: codes M0000000 on, names of
// one surname and one or two given characters (about 8 000 names, most shared by many members),
// every member active.

#include "store/dao/Database.h"

#include <QDate>
#include <QString>

#include <functional>

namespace bench {

inline QString memberCode(long long i) { return QStringLiteral("M%1").arg(i, 7, 10, QLatin1Char('0')); }

inline QString memberName(long long i)
{
    static const char16_t* const Surnames[] = {u"张", u"王", u"李", u"赵", u"刘", u"陈", u"杨", u"黄", u"周", u"吴",
                                               u"徐", u"孙", u"胡", u"朱", u"高", u"林", u"何", u"郭", u"马", u"罗"};
    static const char16_t* const Given[] = {u"伟", u"芳", u"娜", u"敏", u"静", u"丽", u"强", u"磊", u"军", u"洋",
                                            u"勇", u"艳", u"杰", u"娟", u"涛", u"明", u"超", u"秀英", u"霞", u"平"};
    return QString::fromUtf16(Surnames[(i * 31) % 20]) + QString::fromUtf16(Given[(i / 20) % 20])
           + (i % 3 ? QString::fromUtf16(Given[(i / 400) % 20]) : QString());
}

// Members 0 to n - 1, written in the caller's transaction.
inline void insertMembers(ms::dao::Database& db, long long n, const std::function<QDate(long long)>& birthday)
{
    for (long long i = 0; i < n; ++i)
        db.execute(QStringLiteral("insert into kh00 values (?, ?, 'A', ?, ?, ' ', ' ', ?, ?, ?, ?, ' ', ' ', '1')"),
                   {memberCode(i), memberName(i), i % 2 ? QStringLiteral("男") : QStringLiteral("女"), birthday(i),
                    QStringLiteral("上海市浦东新区%1号").arg(i), QStringLiteral("0101234%1").arg(i % 10000),
                    QStringLiteral("m%1@example.com").arg(i), QDate(2020, 1, 1).addDays(int(i % 2000))});
}

}  // namespace bench
