/*
 * Turns the layer's error numbers into descriptions and throws them. text() picks a pattern by
 * number, Description() fills its %1 and %2 with the caller's arguments, and Raise() throws a
 * DaoError carrying both the number and the filled text.
 */
#include "store/dao/DaoError.h"

namespace ms::dao {

namespace {

// Returns a pattern with up to two placeholders for each number the layer raises. Any other number
// falls to the default "错误 %1", where %1 is filled with the first argument, not with the number.
const char16_t* text(int number)
{
    switch (number) {
    case err::ReservedError: return u"数据库引擎错误：%1";
    case err::InvalidArgument: return u"无效的参数。%1";
    case err::TooManyTransactions: return u"不能开始事务；已有事务在进行。";
    case err::TableExists: return u"表“%1”已存在。";
    case err::ObjectNotFound: return u"找不到对象“%1”。";
    case err::ObjectExists: return u"对象“%1”已存在。";
    case err::NoCurrentIndex: return u"没有设置当前索引，不能进行此操作。";
    case err::UpdateWithoutEdit: return u"没有先使用 AddNew 或 Edit，不能使用 Update 或 CancelUpdate。";
    case err::NoCurrentRecord: return u"无当前记录。";
    case err::DuplicateKey:
        // The only pattern here that takes both arguments: the table as %1 and the duplicated
        // value as %2.
        return u"所做的更改不成功：表“%1”的索引中已有相同的值（%2）。请修改索引字段中的数据，或删除重复的记录，然后再试一次。";
    case err::FileNotFound: return u"找不到文件“%1”。";
    case err::DiskFull: return u"磁盘空间不足。";
    case err::ReadOnly: return u"不能更新。数据库或对象为只读。";
    case err::WrongPassword: return u"数据文件已损坏，或者不是用本机的密钥建立的。可以用备份恢复数据。";
    case err::NoTransaction: return u"没有开始事务，不能提交或回滚。";
    case err::DiskError: return u"磁盘或网络错误。";
    case err::CannotOpen: return u"不能打开文件“%1”。文件正被使用，或没有访问它的权限。";
    case err::NullInIndex: return u"索引字段“%1”不能包含 Null 值。";
    case err::TooFewParameters: return u"参数不足，期待是 %1。%2";
    case err::CannotExecuteSelect: return u"不能执行选择查询。";
    case err::SyntaxError: return u"查询表达式“%1”中有语法错误。%2";
    case err::InputNotFound: return u"找不到输入表或查询“%1”。";
    case err::AmbiguousField: return u"指定的字段“%1”可以引用 FROM 子句中列出的多个表。";
    case err::UndefinedFunction: return u"表达式中有未定义的函数“%1”。";
    case err::CircularReference: return u"查询“%1”循环引用了自己。";
    case err::NotInAggregate: return u"查询中不包含作为合计函数一部分的特定表达式“%1”。";
    case err::InvalidName: return u"“%1”不是有效的名称。";
    case err::UnknownInsertField: return u"INSERT INTO 语句包含未知的字段名称“%1”。";
    case err::InvalidStatement:
        return u"无效的 SQL 语句；期待 'DELETE'、'INSERT'、'SELECT'、'UPDATE'、'CREATE TABLE' 或 'DROP TABLE'。";
    case err::TextTooLong: return u"字段“%1”太小，不能接受所要添加的数据。请输入较少的数据。";
    case err::RecordDeleted: return u"记录已被删除。";
    case err::NoCipherEngine:
        return u"找不到加密的数据库引擎：程序没有使用 SQLCipher，密码将被忽略，因此拒绝打开数据库。";
    case err::DatabaseExists: return u"数据库“%1”已存在。";
    case err::Locked: return u"不能更新；数据库当前被锁定。";
    case err::InvalidOperation: return u"无效的操作。";
    case err::NotForThisObject: return u"对于这种类型的对象，操作无效。";
    case err::InvalidFieldType: return u"字段“%1”的数据类型无效。";
    case err::ItemNotFound: return u"在此集合中找不到项目“%1”。";
    case err::ZeroLengthText: return u"字段“%1”不能是零长度字符串。";
    case err::NotADatabase: return u"不可识别的数据库格式“%1”。";
    case err::ValueCountMismatch: return u"查询值的数目和目标字段中的数目不同。";
    case err::NumericOverflow: return u"字段“%1”中的数值溢出。";
    case err::QueryTooComplex: return u"查询过于复杂。%1";
    case err::TableMissing: return u"表“%1”不存在。";
    case err::ObjectClosed: return u"对象无效或已关闭。";
    case err::TypeMismatchInExpression: return u"表达式中数据类型不匹配。%1";
    case err::NotAnIndex: return u"“%1”不是此表中的索引。";
    case err::OutOfMemory: return u"内存不足。";
    case err::InvalidPattern: return u"无效的模式字符串。";
    case err::InvalidUseOfNull: return u"无效使用 Null。";
    // These three numbers come from ms::err rather than this layer's list, and their patterns hold
    // no placeholder, so any arguments given are dropped.
    case ms::err::Overflow: return u"溢出";
    case ms::err::DivisionByZero: return u"除数为零";
    case ms::err::TypeMismatch: return u"类型不匹配";
    default: return u"错误 %1";
    }
}

}  // namespace

QString Description(int number, const QString& arg1, const QString& arg2)
{
    // One pass, so an argument holding "%2" stays as it is.
    const QString pattern = QString::fromUtf16(text(number));
    QString s;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // The bounds test keeps a '%' at the very end from reading past the pattern. A '%' before
        // any other character, or before a second '%', is copied as it stands.
        if (pattern[i] == u'%' && i + 1 < pattern.size()
            && (pattern[i + 1] == u'1' || pattern[i + 1] == u'2')) {
            s += pattern[i + 1] == u'1' ? arg1 : arg2;
            // Skips the digit just consumed. The inserted argument goes into the output only and
            // is never scanned, so an argument holding "%1" stays literal.
            ++i;
        } else {
            s += pattern[i];
        }
    }
    // Trimming removes the space an empty argument leaves behind. For example, the default "错误 %1"
    // with no arguments becomes "错误".
    return s.trimmed();
}

void Raise(int number, const QString& arg1, const QString& arg2)
{
    // Never returns, as the header's [[noreturn]] requires.
    throw DaoError(number, Description(number, arg1, arg2));
}

}  // namespace ms::dao
