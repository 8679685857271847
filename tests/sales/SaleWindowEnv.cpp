/*
 * Sets up the sale window's test shop and gives the tests short ways to drive the window's chain
 * of boxes and read back what a posting stores. SetUp writes members, points, funds, goods, staff
 * and stock into the file and only then opens the window, so its lists hold these rows. The other
 * helpers type and press Enter in the window's boxes, or read whole tables as text.
 */
#include "SaleWindowEnv.h"

#include "core/Values.h"
#include "support/TableTexts.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QLabel>

namespace ms::test {

void SaleWindowEnv::SetUp()
{
    addMember("M0001", "张三");
    addMember("M0002", "李四", "2");
    insertRow("kh02", {"M0001", C("100"), dao::Value()});
    insertRow("kh03", {"M0001", QDate(2026, 1, 2), "存款", C("100"), Currency()});
    addGoods("G0001", "矿泉水");
    addGoods("G0002", "绿茶");
    addStaff("S0001", "郑一");
    insertRow("hw02", {"G0001", C("10"), C("20"), Currency(), C("10")});
    insertRow("hw02", {"G0002", C("5"), C("10"), Currency(), C("5")});
    {
        dao::Database db = open();
        // Only G0001 earns points, half a point a unit; G0002 keeps the default per-unit figure.
        db.execute(QStringLiteral("update hw00 set hwds=? where hwbm='G0001'"), {C("0.5")}, dao::ExecOption::FailOnError);
    }
    // The window is opened last so that its look-ups read the rows written above.
    f = openFromMenu<FrmHwxs>("ZldlXs");
    ASSERT_NE(f, nullptr);
}

// The text must parse; the result is dereferenced without a check.
Currency SaleWindowEnv::C(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

void SaleWindowEnv::enter(QWidget* box, const QString& text)
{
    retype(box, text);
    pressEnter(box);
}

void SaleWindowEnv::line(const QString& goods, const QString& price, const QString& quantity, const QString& staff)
{
    enter(f->CboHwbm, goods);
    // The staff box comes before the price, in the order the window's Enter chain moves.
    enter(f->CboJbbm, staff);
    enter(f->TxtXsdj, price);
    enter(f->TxtXssl, quantity);
}

QStringList SaleWindowEnv::table(const QString& name)
{
    dao::Database db = open();
    return TableTexts(db, name);
}

QStringList SaleWindowEnv::written()
{
    // The five tables a posting touches, concatenated, so one comparison catches a write to any of
    // them.
    return table("hw01") + table("hw02") + table("hw04") + table("kh02") + table("kh03");
}

QStringList SaleWindowEnv::figures() const
{
    return {Text(f->TxtXslj), Text(f->TxtKhds), f->LabZjjy->text(), f->LabZcjy->text(), f->LabZjbx->text()};
}

void SaleWindowEnv::addShop()
{
    // The shop name is stored with a trailing blank.
    insertRow("uselz", {"科万商店 ", "440100123456789", "广州市一路1号", "020-12345678", "工商银行", "6222 0000 1111"});
}

}  // namespace ms::test
