/*
 * Sales staff window on the same PersonEntryForm as the member window, with the xs00 table, its
 * xsbmi index, status column 11, the staff captions and help key YWQK. The constructor greys the
 * code text, keeps the supplement box's scroll bar shown and binds columns 0 to 10 to boxes; the
 * overrides add two save-time length checks, a 20-year reset birthday and what the code box shows
 * after a name search finds several staff or one.
 */
#include "members/FrmXszl.h"

#include "core/Clock.h"
#include "core/Values.h"
#include "store/PersonStatus.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QPlainTextEdit>

namespace ms {

FrmXszl::FrmXszl()
    : PersonEntryForm(QStringLiteral("FrmXszl"),
                      {.table = QStringLiteral("xs00"),
                       .index = QStringLiteral("xsbmi"),
                       .statusColumn = 11,
                       .listStatement = QStringLiteral("select xsmc from xs00 where ") + ActiveStatusTerm +
                                        QStringLiteral(" order by xsmc"),
                       .listField = QStringLiteral("xsmc"),
                       .nameStatement = QStringLiteral("select * from xs00 where xsmc = ?")},
                      {.caption = QStringLiteral("销售人员资料登录"),
                       .listHeading = QStringLiteral("销售人员"),
                       .listToolTip = QString(),
                       .codeToolTip = QStringLiteral("至少输入五位字符"),
                       .codeTooShort = QStringLiteral("销售人员代码至少需要输入5位字符。"),
                       .alreadyStored = QStringLiteral("系统中已有此销售人员资料，只能修改"),
                       .missingForEdit = QStringLiteral("系统中没有此销售人员资料，只能保存，不能修改"),
                       .missingForCancel = QStringLiteral("系统中没有此销售人员资料"),
                       .helpKey = QStringLiteral("YWQK")})
{
    // The code box text is drawn dark grey through its own palette.
    QPalette grey = CboHybm->palette();
    grey.setColor(QPalette::Text, QColor(64, 64, 64));
    CboHybm->setPalette(grey);
    TxtBcsm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    using K = FieldBinding::Kind;
    // Columns 0 to 10 are each bound once; 11 is the status column given to the base. There is no
    // postcode or work unit box here.
    setUp({
        {QStringLiteral("编号"), CboHybm, 0},
        {QStringLiteral("名称"), TxtKhmc, 1},
        {QStringLiteral("简称"), TxtHyjc, 2, K::UpperText},
        {QStringLiteral("性别"), CboKhxb, 3, K::Choice},
        {QStringLiteral("出生时间"), TxtHysr, 4, K::Date},
        {QStringLiteral("入店时间"), TxtRhsj, 9, K::Date},
        {QStringLiteral("电话"), TxtTele, 7},
        {QStringLiteral("身份证号"), TxtSfhm, 5},
        {QStringLiteral("电子信箱"), TxtMail, 8},
        {QStringLiteral("通信地址"), TxtKhdz, 6},
        {QStringLiteral("补充说明　"), TxtBcsm, 10},
    });
    setClientSizeTwips(10200, 5000);
}

// Identity number 15 characters and address 6, where the member window asks for only 3 address
// characters.
std::vector<EntryCheck> FrmXszl::ownChecks()
{
    return {
        EntryCheck::minLength(TxtSfhm, 15, QStringLiteral("身份证号码输入不全"), Selection::all()),
        EntryCheck::minLength(TxtKhdz, 6, QStringLiteral("客户地址输入不全"), Selection::all()),
    };
}

// A reset shows a birthday 20 years before today.
QDate FrmXszl::resetBirthday() const { return DateAddYears(Today(), -20); }

void FrmXszl::severalShown()
{
    // With several matches the code box takes the first entry of its list, selected whole for
    // retyping.
    CboHybm->SetText(CboHybm->List(0));
    SelectAll(CboHybm);
}

void FrmXszl::oneShown(const QString& status)
{
    // With one match the cancel button's caption follows the staff member's status.
    setCancelCaption(status);
    SelectAll(CboHybm);
}

}  // namespace ms
