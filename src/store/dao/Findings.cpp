#include "store/dao/Findings.h"

namespace ms::dao::found {

namespace {

QString kind(const QString& type)
{
    if (type == QLatin1String("table"))
        return QStringLiteral("表");
    if (type == QLatin1String("index"))
        return QStringLiteral("索引");
    if (type == QLatin1String("view"))
        return QStringLiteral("视图");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    return type;
}

QString object(const QString& type, const QString& name) { return kind(type) + u' ' + name; }

}  // namespace

QString missing(const QString& type, const QString& name)
{
    return QStringLiteral("缺少%1。").arg(object(type, name));
}

QString other(const QString& type, const QString& name, const QString& detail)
{
    return detail.isEmpty() ? QStringLiteral("%1 与本系统的不同。").arg(object(type, name))
                            : QStringLiteral("%1 与本系统的不同：%2。").arg(object(type, name), detail);
}

QString added(const QString& type, const QString& name)
{
    return QStringLiteral("多出了%1。").arg(object(type, name));
}

QString byCode(const QString& code) { return QStringLiteral("编码为 %1 的一行").arg(code); }
QString byRowNumber(long long rowid) { return QStringLiteral("行号（rowid）为 %1 的一行").arg(rowid); }
QString named(const QString& name) { return QStringLiteral("名为 %1 的一行").arg(name); }
QString savedQuery(const QString& name) { return QStringLiteral("名为 %1 的保存查询").arg(name); }
QString ofIndex(const QString& physical) { return QStringLiteral("索引 %1 的一行").arg(physical); }

QString inRow(const QString& table, const QString& row, const QString& what)
{
    return QStringLiteral("表 %1 中%2，%3。").arg(table, row, what);
}

QString missingRow(const QString& table, const QString& row)
{
    return QStringLiteral("表 %1 中缺少%2。").arg(table, row);
}

QString flaw(Flaw flaw, const FieldDef& field)
{
    const auto said = [&](const QString& what) { return QStringLiteral("字段 %1 %2").arg(field.name, what); };
    switch (flaw) {
    case Flaw::Null: return said(QStringLiteral("是空值（Null）"));
    case Flaw::NotText: return said(QStringLiteral("不是文本"));
    case Flaw::NotMoney: return said(QStringLiteral("不是本系统保存的金额"));
    case Flaw::NotDate: return said(QStringLiteral("不是“yyyy-mm-dd hh:mm:ss”形式的日期"));
    case Flaw::NotBytes: return said(QStringLiteral("不是二进制数据"));
    case Flaw::NotInteger: return said(QStringLiteral("不是整数"));
    case Flaw::EmptyText: return said(QStringLiteral("是空文本"));
    case Flaw::TooLong: return said(QStringLiteral("超过了 %1 个字符").arg(field.size));
    case Flaw::OutOfRange: return said(QStringLiteral("超出了 -32768 到 32767 的范围"));
    case Flaw::NoDay: return said(QStringLiteral("不是日历上的日期"));
    case Flaw::TimeOfDay: return said(QStringLiteral("是带时刻的日期（这里只写日期，时刻是 00:00:00）"));
    case Flaw::NotUtf8: return said(QStringLiteral("不是 UTF-8 文本"));
    case Flaw::NotOneOfItsValues: {
        // Texts in quotes, numbers bare, as the shell takes them: “1” is not 1.
        const bool numbers = field.type == FieldType::Integer;
        QStringList values;
        for (const QVariant& v : field.written.only)
            values << (numbers ? v.toString() : u'“' + v.toString() + u'”');
        const QString last = values.takeLast();
        QString listed = values.join(u'、');
        if (!listed.isEmpty())
            listed += numbers ? QStringLiteral(" 或 ") : QStringLiteral("或");
        return said(QStringLiteral("不是本系统写的值（本系统只写%1%2）")
                        .arg(numbers ? QStringLiteral(" ") : QString(), listed + last));
    }
    }
    return said(QStringLiteral("不是本系统写的"));
}

QString differs() { return QStringLiteral("与本系统的不同"); }
QString notWritten() { return QStringLiteral("不是本系统写的"); }
QString notTheEngines() { return QStringLiteral("不是数据库引擎写的"); }

QString missingField(const QString& field) { return QStringLiteral("缺少字段 %1").arg(field); }
QString addedField(const QString& field) { return QStringLiteral("多出了字段 %1").arg(field); }
QString fieldType(const QString& field) { return QStringLiteral("字段 %1 的类型不同").arg(field); }
QString fieldPlace(const QString& field) { return QStringLiteral("字段 %1 的位置不同").arg(field); }
QString fieldDeclared(const QString& field)
{
    return QStringLiteral("字段 %1 的 NOT NULL、排序规则或检查不同").arg(field);
}

QString invalidName() { return QStringLiteral("字段 name 不是有效的名称"); }
QString tableNamed(const QString& table) { return QStringLiteral("它与表 %1 同名").arg(table); }
QString valuesNotWritten() { return QStringLiteral("字段 params 不是本系统写的参数值"); }
QString valueCount(int parameters, qsizetype values)
{
    return QStringLiteral("它有 %1 个参数，保存的参数值却有 %2 个").arg(parameters).arg(values);
}
QString notStored(const QString& why)
{
    QString said = why;
    if (said.endsWith(u'。'))
        said.chop(1);
    return QStringLiteral("本系统不会保存它：") + said;
}
QString notASelect() { return notStored(QStringLiteral("它不是只读取数据的查询（SELECT）")); }

QString encoding(const QString& encoding)
{
    return QStringLiteral("文件中的文本以 %1 保存，本系统只用 UTF-8。").arg(encoding);
}
QString laterEngine() { return QStringLiteral("文件头是较新的数据库引擎写的，本系统的引擎只能读它，不能写。"); }

QString notOpened() { return QStringLiteral("文件打不开，它不是本系统加密的数据库文件，或者已经不完整、损坏。"); }
QString damaged() { return QStringLiteral("数据库引擎的完整性检查（PRAGMA integrity_check）发现文件的页或索引已经损坏。"); }
QString notConverted() { return QStringLiteral("转换以后，它仍不是本系统现在的格式。"); }
QString notARegularFile() { return QStringLiteral("它不是普通的文件，而是设备、管道或套接字。"); }

}  // namespace ms::dao::found
