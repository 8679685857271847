/*
 * Checks the help window that Moduqarnix::ShowHelp opens for a key on behalf of an asking window.
 * Each test checks the window's caption, font and place, the text chosen by the key, and that the
 * asking window is disabled while help shows. Closing help enables the asking window again for a
 * known key and always clears HelpKey. Each case opens a bare Form under the window's name, asks
 * for help, closes the help window and settles before checking the asking window again.
 */
#include "forms/Form.h"
#include "forms/LoginState.h"
#include "support/ShellEnv.h"
#include "support/Ui.h"
#include "system/FrmHelp.h"
#include "widgets/MainWindowRef.h"

#include <QPlainTextEdit>
#include <QScreen>

using namespace ms;
using namespace ms::test;

namespace {

// A window of a given name that asks for help as every help button does.
class AskingWindow : public Form
{
public:
    // A child-frame Form that carries the given name and has no controls of its own.
    explicit AskingWindow(const QString& name) : Form(name, Frame::Child) {}
    static AskingWindow* open(const QString& name)
    {
        auto* w = new AskingWindow(name);
        // The window is loaded and shown before any help is asked for.
        w->finishLoad(typeid(AskingWindow));
        w->showForm();
        return w;
    }
};

using HelpTest = ShellEnv;

}  // namespace

TEST_F(HelpTest, EveryKeyShowsItsTextAndGivesItsWindowBack)
{
    struct Case { const char* key; const char* window; const char* firstSentence; };
    // Each key is paired with the window that asks for it and the sentence its text begins with;
    // "HW" expects an empty text.
    const Case cases[] = {
        {"KHDS", "FrmKhds", "此窗口是查询浏览积累满足一定消费点数的会员名单及其点数累计情况。"},
        {"SPRCDD", "FrmFddd", "此窗口是查询浏览某一时期内商品采购及商品预售情况的。"},
        {"SPRCK1", "FrmFdcr", "此窗口是查询浏览某一时期内入出库数量和金额满足查询条件的货物商品入库及销售出库数据。"},
        {"SPRCK2", "FrmFdrc", "此窗口是查询浏览某一时期内的货物商品入库及销售出库情况。"},
        {"SPRK", "FrmHwrk", "此窗口是登录货物商品入库数据的。"},
        {"HWCK", "FrmFdkc", "此窗口查询浏览打印某一货物商品库存商品明细（帐）表的。"},
        {"HWSP", "FrmFdsp", "此窗口查询浏览满足查询条件的货物商品明细。"},
        {"HWDD", "FrmHwdd", "此窗口是登录外购未入库商品情况－即财务上所称的商品采购。"},
        {"HWYS", "FrmHwyd", "此窗口是对会员预购商品情况进行登录编辑和删除操作。"},
        {"HWXS1", "FrmHwxs", "此窗口是对会员消费购物情况进行记录收款和打印。"},
        {"HWXS2", "FrmFdxs", "此窗口是查询浏览某一时期内销售出库数量和销售金额满足查询条件的销售出库的数量、成本和销售收入数据。"},
        {"HWXS3", "FrmFdsx", "此窗口是查询浏览某一时期内的货物商品销售出库数量、成本和销售收入情况。"},
        {"HWQK", "FrmSpqk", "此窗口是登录修改商品货物资料。"},
        {"HYQK1", "FrmHyzl", "此窗口是登录修改商店会员资料，或将长期未消费的会员资料进行注销（非删除）等内容操作。"},
        {"HYQK2", "FrmFdhy", "此窗口是查询浏览商店会员资料。"},
        {"HYQK3", "FrmFdxf", "此窗口是查询浏览商店会员的消费资料。"},
        {"HYQK4", "FrmFdzj", "此窗口是查询浏览商店会员在本店消费时的资金变动情况。"},
        {"HYQK5", "FrmHylx", "此窗口是登录编辑商店与会员进行联系加强沟通内容。"},
        {"YWQK", "FrmXszl", "此窗口是登录修改商店销售人员资料，窗口上方为资料输入/显示区，窗口右边反映的是系统中已经登录的本店业务人员资料。"},
        {"MM", "Frmmmwh", "保存：登录新的用户姓名及密码；"},
        {"Srcx", "FrmSrcx", "本窗口是查询一定时期内会员或业务人员的生日情况，为用户实行人性化管理提供第一手资料。"},
        {"HW", "FrmHwds", ""},
    };
    for (const Case& c : cases) {
        // A new asking window for each key, unloaded at the end of the case.
        AskingWindow* w = AskingWindow::open(QString::fromUtf8(c.window));
        Moduqarnix::ShowHelp(w, QString::fromUtf8(c.key));
        // Asking for help disables the asking window at once.
        EXPECT_FALSE(w->isEnabled()) << c.key;
        auto* help = Form::instance<FrmHelp>();
        ASSERT_NE(help, nullptr) << c.key;
        EXPECT_EQ(help->caption(), "帮助向导");
        EXPECT_TRUE(help->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(help->TxtHelp->isReadOnly());
        EXPECT_EQ(help->TxtHelp->font().family(), "宋体");
        EXPECT_EQ(help->TxtHelp->font().pointSizeF(), 12.0);
        // On the screen, centred, a third of the free height above it.
        const QRect screen = ProgramScreen()->geometry();
        // Centred within a pixel, by the same rule as the about box.
        EXPECT_NEAR(help->x() - screen.x(), (screen.width() - help->width()) / 2.0, 1.0) << c.key;
        EXPECT_NEAR(help->y() - screen.y(), (screen.height() - help->height()) / 3.0, 1.0) << c.key;
        const QString text = help->TxtHelp->toPlainText();
        // A non-empty first sentence must open the text and be followed by more; an empty one
        // means the key shows no text at all.
        if (*c.firstSentence) {
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.firstSentence))) << c.key;
            EXPECT_GT(text.size(), QString::fromUtf8(c.firstSentence).size()) << c.key;
        } else {
            EXPECT_TRUE(text.isEmpty()) << c.key;
        }
        help->close();
        settle();
        // Closing the help gives the asking window back and clears HelpKey.
        EXPECT_TRUE(w->isEnabled()) << c.key;
        EXPECT_TRUE(Moduqarnix::HelpKey.isEmpty()) << c.key;
        w->Unload();
        settle();
    }
}

TEST_F(HelpTest, AnUnknownKeyShowsNothingAndEnablesNoWindow)
{
    AskingWindow* w = AskingWindow::open(QStringLiteral("FrmHyzl"));
    Moduqarnix::ShowHelp(w, QStringLiteral("hyqk1"));  // keys compare exactly
    auto* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    // An unmatched key still opens the help window, only with no text.
    EXPECT_TRUE(help->TxtHelp->toPlainText().isEmpty());
    help->close();
    settle();
    // The asking window stays disabled after help closes, yet HelpKey is cleared all the same.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(Moduqarnix::HelpKey.isEmpty());
}
