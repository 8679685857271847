/*
 * Member data window built on PersonEntryForm: the constructor gives the base the kh00 table, its
 * khbmi index, status column 13, the list and by-name statements and the member captions and
 * messages, then adds the postcode and work unit boxes, binds each box to a kh00 column and sets
 * the Enter chain for the two new boxes. The overrides supply the extra save-time length checks,
 * the box blanked when empty, the birthday a reset shows, and a database step, built for the new
 * code, that gives a member a kh02 points row.
 */
#include "members/FrmHyzl.h"

#include "core/Clock.h"
#include "core/Values.h"
#include "store/PersonStatus.h"
#include "store/dao/Database.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QPlainTextEdit>

namespace ms {

FrmHyzl::FrmHyzl()
    : PersonEntryForm(QStringLiteral("FrmHyzl"),
                      {.table = QStringLiteral("kh00"),
                       .index = QStringLiteral("khbmi"),
                       .statusColumn = 13,
                       .listStatement = QStringLiteral("select khmc from kh00 where ") + ActiveStatusTerm +
                                        QStringLiteral(" order by khmc"),
                       .listField = QStringLiteral("khmc"),
                       .nameStatement = QStringLiteral("select * from kh00 where khmc = ?")},
                      {.caption = QStringLiteral("会员资料登录"),
                       .listHeading = QStringLiteral("会员姓名"),
                       .listToolTip = QStringLiteral("用鼠标点击姓名，即可了解会员的状态及基本情况"),
                       .codeToolTip = QStringLiteral("会员编码需要输入5位以上字符"),
                       .codeTooShort = QStringLiteral("用户代码至少需要输入5位字符。"),
                       .alreadyStored = QStringLiteral("系统中已有此会员资料，只能修改"),
                       .missingForEdit = QStringLiteral("系统中没有此会员资料，只能保存，不能修改"),
                       .missingForCancel = QStringLiteral("系统中没有此会员资料"),
                       .helpKey = QStringLiteral("HYQK1")})
{
    // Only these two boxes are made here; the other boxes used below come from PersonEntryForm.
    TxtYzbm = MakeControl<TextBox>(this, "TxtYzbm");
    TxtYzbm->setTypedMaxLength(20);
    TxtWork = MakeControl<TextBox>(this, "TxtWork");
    TxtWork->setTypedMaxLength(50);
    // The supplement box never shows a vertical scroll bar here, while the staff form keeps one
    // always on.
    TxtBcsm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    using K = FieldBinding::Kind;
    // Each entry ties a box to a kh00 column index; columns 0 to 12 are all bound once and 13 is
    // left out, being the status column handed to the base.
    setUp({
        {QStringLiteral("编号"), CboHybm, 0},
        {QStringLiteral("名称"), TxtKhmc, 1},
        {QStringLiteral("简称"), TxtHyjc, 2, K::UpperText},
        {QStringLiteral("性别"), CboKhxb, 3, K::Choice},
        {QStringLiteral("会员生日"), TxtHysr, 4, K::Date},
        {QStringLiteral("入会时间"), TxtRhsj, 10, K::Date},
        {QStringLiteral("电话"), TxtTele, 8},
        {QStringLiteral("身份证号"), TxtSfhm, 5},
        {QStringLiteral("电子信箱"), TxtMail, 9},
        {QStringLiteral("邮政编码"), TxtYzbm, 11},
        {QStringLiteral("工作单位"), TxtWork, 6},
        {QStringLiteral("通信地址"), TxtKhdz, 7},
        {QStringLiteral("补充说明　"), TxtBcsm, 12},
    });
    // Enter in the postcode box runs a silent check on an empty postcode before the 6-character
    // minimum, whose message comes in a Question box; the work unit box has no check and just
    // moves on.
    enterChain({
        {.box = TxtYzbm,
         .checks = {EntryCheck::silent([this] { return Trim(Text(TxtYzbm)).isEmpty(); }),
                    EntryCheck::minLength(TxtYzbm, 6, QStringLiteral("用户邮政编码输入错误。"), Selection::all(),
                                          mb::Question)},
         .next = nextAfter(TxtYzbm)},
        {.box = TxtWork, .next = nextAfter(TxtWork)},
    });
    setClientSizeTwips(10200, 5400);
}

// Save-time minimums, each selecting the whole box text when it fails: postcode 6, identity number
// 15 and address 3 characters.
std::vector<EntryCheck> FrmHyzl::ownChecks()
{
    return {
        EntryCheck::minLength(TxtYzbm, 6, QStringLiteral("邮政编码输入错误"), Selection::all()),
        EntryCheck::minLength(TxtSfhm, 15, QStringLiteral("身份证号码输入不全"), Selection::all()),
        EntryCheck::minLength(TxtKhdz, 3, QStringLiteral("客户地址输入不全"), Selection::all()),
    };
}

std::vector<QWidget*> FrmHyzl::blankWhenEmpty() { return {TxtWork}; }

// 360 months, so a reset shows a birthday 30 years before today.
QDate FrmHyzl::resetBirthday() const { return DateAddMonths(Today(), -360); }

std::function<void(dao::Database&)> FrmHyzl::alongsideNew(const QString& code)
{
    // Every member has a points row; one already on file is left as it is.
    return [code](dao::Database& db) {
        dao::Recordset points = db.openTable(QStringLiteral("kh02"));
        points.setIndex(QStringLiteral("khbmi"));
        points.seek(QStringLiteral("="), {code});
        // A match leaves the row already on file untouched, so a code stored again keeps its
        // points.
        if (!points.noMatch())
            return;
        points.addNew();
        // Column 0 holds the code the index seeks on; column 1 gets a default Currency as the
        // starting points.
        points.setValue(0, code);
        points.setValue(1, Currency());
        points.update();
    };
}

}  // namespace ms
