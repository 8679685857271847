#pragma once

// Members as a big shop has them, for the benches that need many: codes M0000000 on, names of
// one surname and one or two given characters (about 8 000 names, most shared by many members),
// or names each of its own as a shop writes them (ShopNames), every member active.

#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "store/dao/Database.h"
#include "system/PasswordDigest.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <iconv.h>

#include <cstdio>
#include <functional>
#include <vector>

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

// The 3 755 characters of GB 2312's first level, the common ones.
inline QString CommonCharacters()
{
    QByteArray gb;
    for (int row = 0xB0; row <= 0xD7; ++row)
        for (int cell = 0xA1; cell <= (row == 0xD7 ? 0xF9 : 0xFE); ++cell)
            gb.append(char(row)).append(char(cell));
    QByteArray utf8(gb.size() * 2, '\0');
    iconv_t convert = iconv_open("UTF-8", "GB2312");
    char* in = gb.data();
    char* out = utf8.data();
    std::size_t inLeft = std::size_t(gb.size()), outLeft = std::size_t(utf8.size());
    if (convert == iconv_t(-1) || iconv(convert, &in, &inLeft, &out, &outLeft) == std::size_t(-1)) {
        std::fprintf(stderr, "GB2312 cannot be read here\n");
        std::exit(2);
    }
    iconv_close(convert);
    return QString::fromUtf8(utf8.constData(), utf8.size() - qsizetype(outLeft));
}

// `count` distinct names of every length up to the column's 10 characters, as a shop writes them:
// mostly a surname and one or two given characters (three in ten of any of the common
// characters, so that the names hold thousands of characters), compound surnames, four characters, a note
// after the name ("（东区）", "-二店"), transliterated names with "·", Latin names and initials
// (kerning pairs such as "AV", "Ty", "Wa" among them), Chinese with Latin, digits, full-width
// forms, and long names of a place and a title. The same names for the same count, in an order
// unrelated to their sorting.
inline std::vector<QString> ShopNames(long long count)
{
    auto split = [](const char16_t* text) { return QString::fromUtf16(text).split(u' '); };
    const QStringList surnames = split(
        u"王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 彭 曾 肖 田 董 袁 潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 姚 卢 姜 崔 钟 谭 陆 汪 范 金 石 廖 贾 夏 韦 付 方 白 邹 孟 熊 秦 邱 江 尹 薛 闫 段 雷 侯 龙 史 陶 黎 贺 顾 毛 郝 龚 邵 万 钱 严 覃 武 戴 莫 孔 向 汤");
    const QStringList compound = split(u"欧阳 司马 上官 诸葛 东方 皇甫 尉迟 公孙 慕容 长孙 宇文 司徒 夏侯 轩辕 令狐 钟离 端木 独孤 南宫 西门");
    const QString given = QString::fromUtf16(
        u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀英霞平刚桂兰华红玉萍建国志飞鹏辉宇浩然子轩梓涵欣怡一诺雨泽晨阳思远佳琪嘉豪"
        u"俊杰紫萱诗雨梦琪雅婷晓燕丹凤春梅秋菊冬雪海波永庆德文学良成林家宝金山小龙云天立新宏伟爱民淑珍美玲慧敏振华"
        u"瑞丰泰安乐康宁福寿禄喜旺兴盛荣昌茂达贤惠蓉蕾薇琳璐瑶婧妍倩颖琦璇");
    const QStringList notes = split(u"（东区） （西区） （南店） （老客户） （VIP） （团购） (批发) -二店 （代购） （卡丢失） 2号 （外地）");
    const QStringList firstNames = split(
        u"Tom Mary AVA Tyler Wendy Yvonne Walter Victor Fiona Jeff Olivia Kevin Lily Amy Tony Vivian Travis Yuri Wanda "
        u"Affleck Fabio Effie Ty Lucy Peter Jack Anna Kate");
    const QStringList syllables = split(u"买买提 艾力 阿卜杜 热合曼 古丽 努尔 阿依 吐尔逊 帕提 玛 扎西 卓玛 次仁 巴特尔 其其格");
    const QStringList places = split(u"东方红 幸福里 浦东新区 朝阳区 向阳 红星 新华路 滨江 和平街 光明");
    const QStringList titles = split(u"超市 商行 先生 女士 经理 老师 阿姨 小卖部 酒店 五金店");
    const QString fullWidth = QStringLiteral("０１２３４５６７８９ＡＢＣＤＥＦＧ");
    const QString common = CommonCharacters();

    QRandomGenerator random(20240611);
    auto pick = [&](const QStringList& from) { return from[random.bounded(int(from.size()))]; };
    auto givenChars = [&](int n) {
        QString out;
        for (int k = 0; k < n; ++k)
            out += random.bounded(10) < 3 ? common[random.bounded(int(common.size()))]
                                          : given[random.bounded(int(given.size()))];
        return out;
    };
    auto digits = [&](int n) {
        QString out;
        for (int k = 0; k < n; ++k)
            out += QChar(u'0' + random.bounded(10));
        return out;
    };
    auto chinese = [&] { return pick(surnames) + givenChars(1 + random.bounded(2)); };
    auto candidate = [&]() -> QString {
        const int kind = random.bounded(100);
        if (kind < 42)
            return chinese();
        if (kind < 50)
            return pick(compound) + givenChars(1 + random.bounded(2));
        if (kind < 55)
            return pick(surnames) + givenChars(3);
        if (kind < 64)
            return chinese() + pick(notes);
        if (kind < 68)
            return pick(syllables) + QStringLiteral("·") + pick(syllables);
        if (kind < 76) {
            const QString first = pick(firstNames);
            switch (random.bounded(3)) {
            case 0: return first;
            case 1: return first + QLatin1Char(' ') + QChar(u'A' + random.bounded(26)) + QLatin1Char('.');
            default: return first + QLatin1Char(' ') + pick(firstNames);
            }
        }
        if (kind < 82)
            return random.bounded(2) ? chinese() + pick(firstNames) : pick(firstNames) + pick(surnames);
        if (kind < 88)
            return (random.bounded(2) ? QStringLiteral("会员") : pick(surnames)) + digits(1 + random.bounded(8));
        if (kind < 91) {
            QString out = chinese();
            for (int k = 0, n = 1 + random.bounded(4); k < n; ++k)
                out += fullWidth[random.bounded(int(fullWidth.size()))];
            return out;
        }
        return pick(places) + pick(surnames) + pick(titles) + givenChars(random.bounded(3));
    };

    std::vector<QString> names;
    names.reserve(std::size_t(count));
    QSet<QString> seen;
    while (qsizetype(names.size()) < count) {
        const QString name = candidate().left(10).trimmed();
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            names.push_back(name);
        }
    }
    return names;
}

// Members 0 to n - 1, written in the caller's transaction; named by `name` (memberName unless given).
inline void insertMembers(ms::dao::Database& db, long long n, const std::function<QDate(long long)>& birthday,
                          const std::function<QString(long long)>& name = memberName)
{
    for (long long i = 0; i < n; ++i)
        db.execute(QStringLiteral("insert into kh00 values (?, ?, 'A', ?, ?, ' ', ' ', ?, ?, ?, ?, ' ', ' ', '1')"),
                   {memberCode(i), name(i), i % 2 ? QStringLiteral("男") : QStringLiteral("女"), birthday(i),
                    QStringLiteral("上海市浦东新区%1号").arg(i), QStringLiteral("0101234%1").arg(i % 10000),
                    QStringLiteral("m%1@example.com").arg(i), QDate(2020, 1, 1).addDays(int(i % 2000))});
}

// A new data file in DIR/c/kvdata/tolv6.mdb (key BenchKey0123456789ab), to look at the program
// over it: MEMBERSTORE_DRIVE_C=DIR/c MEMBERSTORE_DB_KEY=BenchKey0123456789ab memberstore.
// False where one is there already.
inline bool startFileIn(const QString& folder)
{
    QDir(folder).mkpath(QStringLiteral("c/kvdata"));
    qputenv("MEMBERSTORE_DRIVE_C", QFile::encodeName(folder + QStringLiteral("/c")));
    qputenv("MEMBERSTORE_DB_KEY", "BenchKey0123456789ab");
    ms::TakeDatabaseKeyFromEnvironment();
    if (QFile::exists(ms::DbFilePath())) {
        std::fprintf(stderr, "%s exists already\n", qPrintable(ms::DbFilePath()));
        return false;
    }
    ms::CreateDb();
    return true;
}

// The administrator "admin" with the password "admin123" and the shop's details.
inline void addLogin(ms::dao::Database& db)
{
    db.execute(QStringLiteral("insert into usepa values (?, ?, ?)"),
               {QStringLiteral("admin"), ms::MakePasswordDigest(QStringLiteral("admin123")), ms::dao::Value::integer(1)});
    db.execute(QStringLiteral("insert into uselz values (?, ?, ?, ?, ?, ?)"),
               {QStringLiteral("示范商店"), QStringLiteral("100000"), QStringLiteral("北京市东城区"),
                QStringLiteral("01012345678"), QStringLiteral("shop@example.com"), QStringLiteral("张经理")});
}

}  // namespace bench
