#include "store/dao/Findings.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace ms::dao::found {

namespace {

// What Unicode leaves unshown beyond the categories of controls, formats and breaks
// (Default_Ignorable_Code_Point): the combining grapheme joiner, fillers, variation selectors, the
// tags' plane and its unassigned neighbours.
bool isDefaultIgnorable(char32_t c)
{
    static constexpr std::pair<char32_t, char32_t> ranges[] = {
        {0x034F, 0x034F}, {0x115F, 0x1160}, {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x2065, 0x2065},
        {0x3164, 0x3164}, {0xFE00, 0xFE0F}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0xE0000, 0xE0FFF},
    };
    return std::any_of(std::begin(ranges), std::end(ranges), [c](const auto& r) { return c >= r.first && c <= r.second; });
}

bool isUnseen(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:        // C0, DEL, C1 (a NUL, a tab, a line feed, U+0085)
    case QChar::Other_Format:         // direction marks and isolates, zero-width ones, U+FEFF
    case QChar::Separator_Line:       // U+2028
    case QChar::Separator_Paragraph:  // U+2029
    case QChar::Other_Surrogate:      // half a pair alone
        return true;
    default: return isDefaultIgnorable(c);
    }
}

// The text a character at a time as a finding shows it, each piece the character itself (a pair of
// surrogates together) or its mark, handed to `take` until it answers false.
template <typename Take>
void eachPiece(QStringView text, Take take)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        if (!take(isUnseen(c) ? QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper()
                              : text.mid(i, units).toString()))
            return;
        i += units - 1;
    }
}

// How many characters a piece shows: a mark its own, a character one.
qsizetype length(const QString& piece) { return piece.size() == 2 && piece[0].isHighSurrogate() ? 1 : piece.size(); }

// Pieces within room characters as they show: all of them where they fit, else those that fit
// before a "…". Takes no piece past the first that does not fit, so what it holds and the work it
// does go with the room, never with the text the pieces come from.
class Fitted
{
public:
    explicit Fitted(qsizetype room) : room_(room) {}

    // False once the pieces no longer fit: the rest would not show.
    bool operator()(const QString& piece)
    {
        if (cut_)
            return false;
        used_ += length(piece);
        if (used_ > room_) {
            cut_ = true;
            kept_.resize(beforeDots_);
            kept_ << QStringLiteral("…");
            return false;
        }
        kept_ << piece;
        if (used_ <= room_ - 1)
            beforeDots_ = kept_.size();
        return true;
    }
    bool cut() const { return cut_; }
    const QStringList& pieces() const { return kept_; }
    QString text() const { return kept_.join(QString()); }

private:
    qsizetype room_;
    qsizetype used_ = 0;
    qsizetype beforeDots_ = 0;  // how many of the pieces fit before a "…"
    bool cut_ = false;
    QStringList kept_;
};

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
    return shown(type);
}

QString object(const QString& type, const QString& name) { return kind(type) + u' ' + shown(name); }

}  // namespace

QString shown(const QString& name)
{
    Fitted shown(ShownLength);
    eachPiece(name, std::ref(shown));
    return shown.text();
}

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

QString byCode(const QString& code) { return QStringLiteral("编码为 %1 的一行").arg(shown(code)); }
QString byRowNumber(long long rowid) { return QStringLiteral("行号（rowid）为 %1 的一行").arg(rowid); }
QString named(const QString& name) { return QStringLiteral("名为 %1 的一行").arg(shown(name)); }
QString savedQuery(const QString& name) { return QStringLiteral("名为 %1 的保存查询").arg(shown(name)); }
QString ofIndex(const QString& physical) { return QStringLiteral("索引 %1 的一行").arg(shown(physical)); }

QString inRow(const QString& table, const QString& row, const QString& what)
{
    return QStringLiteral("表 %1 中%2，%3。").arg(shown(table), row, what);
}

QString missingRow(const QString& table, const QString& row)
{
    return QStringLiteral("表 %1 中缺少%2。").arg(shown(table), row);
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
    case Flaw::BlankAtAnEnd: return said(QStringLiteral("的开头或结尾有空格（本系统写入前去掉两端的空格）"));
    case Flaw::ShortPassword: return said(QStringLiteral("不足 4 个字符（登录只接受 4 个字符以上的密码）"));
    case Flaw::NoAdministrator: return said(QStringLiteral("不是 1，表中没有能登录的管理员（本系统总留一个能登录、级别为 1 的用户）"));
    case Flaw::LedgerPastTheRange:
        return said(QStringLiteral("所指会员的各行存入合计或支出合计超出了金额的范围（本系统算不出这个会员的余额）"));
    case Flaw::TooLarge:
        return said(QStringLiteral("超过了 %1 MB（本系统只存不超过 %1 MB 的图片）").arg(field.written.mostBytes >> 20));
    case Flaw::PastTheOneRow: break;
    }
    return said(QStringLiteral("不是本系统写的"));
}

QString broken(const RowRule& rule, const TableDef& table)
{
    if (rule.field >= 0)
        return flaw(rule.flaw, table.fields[rule.field]);
    if (rule.named >= 0)
        return flaw(rule.flaw, table.fields[rule.named]);
    if (rule.flaw == Flaw::PastTheOneRow)
        return QStringLiteral("是多出的一行（这个表本系统只写一行）");
    return notWritten();
}

QString differs() { return QStringLiteral("与本系统的不同"); }
QString notWritten() { return QStringLiteral("不是本系统写的"); }
QString notTheEngines() { return QStringLiteral("不是数据库引擎写的"); }

QString missingField(const QString& field) { return QStringLiteral("缺少字段 %1").arg(shown(field)); }
QString addedField(const QString& field) { return QStringLiteral("多出了字段 %1").arg(shown(field)); }
QString fieldType(const QString& field) { return QStringLiteral("字段 %1 的类型不同").arg(shown(field)); }
QString fieldPlace(const QString& field) { return QStringLiteral("字段 %1 的位置不同").arg(shown(field)); }
QString fieldDeclared(const QString& field)
{
    return QStringLiteral("字段 %1 的 NOT NULL、排序规则或检查不同").arg(shown(field));
}

QString invalidName() { return QStringLiteral("字段 name 不是有效的名称"); }
QString tableNamed(const QString& table) { return QStringLiteral("它与表 %1 同名").arg(shown(table)); }
QString valuesNotWritten() { return QStringLiteral("字段 params 不是本系统写的参数值"); }
QString valueCount(int parameters, qsizetype values)
{
    return QStringLiteral("它有 %1 个参数，保存的参数值却有 %2 个").arg(parameters).arg(values);
}
QString notStored(const QString& why)
{
    QStringView said(why);
    if (said.endsWith(u'。'))
        said.chop(1);
    // The layer quotes the names of the statement “so”; one holding a quote mark itself may leave
    // more of it outside them, which the bound on the whole keeps short.
    Fitted whole(3 * ShownLength);
    for (qsizetype at = 0; at < said.size() && !whole.cut();) {
        const qsizetype open = said.indexOf(u'“', at);
        const qsizetype close = open < 0 ? -1 : said.indexOf(u'”', open + 1);
        if (close < 0) {
            eachPiece(said.mid(at), std::ref(whole));
            break;
        }
        eachPiece(said.mid(at, open + 1 - at), std::ref(whole));
        Fitted name(ShownLength);
        eachPiece(said.mid(open + 1, close - open - 1), std::ref(name));
        for (const QString& piece : name.pieces())
            if (!whole(piece))
                break;
        whole(QStringLiteral("”"));
        at = close + 1;
    }
    return QStringLiteral("本系统不会保存它：") + whole.text();
}
QString notASelect() { return notStored(QStringLiteral("它不是只读取数据的查询（SELECT）")); }

QString encoding(const QString& encoding)
{
    return QStringLiteral("文件中的文本以 %1 保存，本系统只用 UTF-8。").arg(shown(encoding));
}
QString laterEngine() { return QStringLiteral("文件头是较新的数据库引擎写的，本系统的引擎只能读它，不能写。"); }

QString notOpened() { return QStringLiteral("文件打不开，它不是本系统加密的数据库文件，或者已经不完整、损坏。"); }
QString damaged() { return QStringLiteral("数据库引擎的完整性检查（PRAGMA integrity_check）发现文件的页或索引已经损坏。"); }
QString notConverted() { return QStringLiteral("转换以后，它仍不是本系统现在的格式。"); }
QString notARegularFile() { return QStringLiteral("它不是普通的文件，而是设备、管道或套接字。"); }
QString beyondMemory(long long megabytes)
{
    return QStringLiteral("检查这个文件需要的内存超过了本系统允许的 %1 MB。").arg(megabytes);
}

}  // namespace ms::dao::found
