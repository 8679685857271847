/*
 * Builds the program's single main window: a multiple-document area for the working windows, a
 * menu bar made from one flat table of entries, and a scaled background picture. The constructor
 * registers the window as the run's instance and hands a picture setter to SetMainWindow, so other
 * code reaches it through instance() and menuControl(). buildMenus walks the table in order,
 * putting each menu, submenu, separator and item under the last menu opened one level up, naming
 * and enabling every action and wiring its trigger through Form::guard. setPicture and every
 * resize rebuild the area's background from picture_, and a close request is refused.
 */
#include "app/MdiFkvhy.h"

#include "core/Events.h"
#include "core/ProgramEnd.h"
#include "forms/Form.h"
#include "forms/LoginState.h"
#include "goods/FrmHwdd.h"
#include "goods/FrmHwds.h"
#include "goods/FrmHwyd.h"
#include "goods/FrmSpqk.h"
#include "maintenance/FrmDele.h"
#include "maintenance/FrmLink.h"
#include "maintenance/Frmcopy.h"
#include "members/FrmHylx.h"
#include "members/FrmHyzj.h"
#include "members/FrmHyzl.h"
#include "members/FrmKhds.h"
#include "members/FrmTxlx.h"
#include "members/FrmXszl.h"
#include "queries/goods/FrmFdjy.h"
#include "queries/goods/FrmFdkc.h"
#include "queries/goods/FrmFdsp.h"
#include "queries/members/FrmFdhy.h"
#include "queries/members/FrmFdlx.h"
#include "queries/members/FrmFdxf.h"
#include "queries/members/FrmFdzj.h"
#include "queries/members/FrmSrcx.h"
#include "queries/movements/FrmFdcr.h"
#include "queries/movements/FrmFdrc.h"
#include "queries/orders/FrmFddd.h"
#include "queries/orders/FrmFdfx.h"
#include "queries/sales/FrmFdsx.h"
#include "queries/sales/FrmFdxs.h"
#include "sales/CostCarryForward.h"
#include "sales/FrmHwrk.h"
#include "sales/FrmHwxs.h"
#include "sales/FrmSpck.h"
#include "system/FrmHelp.h"
#include "system/FrmJczl.h"
#include "system/FrmKvyj.h"
#include "system/FrmPict.h"
#include "system/FrmYhzl.h"
#include "system/Frmmmwh.h"
#include "system/ProgramIcon.h"
#include "system/frmAbout.h"
#include "widgets/MainWindowRef.h"
#include "widgets/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>

#include <functional>

namespace ms {

namespace {

// Set by the constructor and cleared by the destructor of that same window, so instance() is null
// before the window is made and after it is gone.
MdiFkvhy* g_instance = nullptr;

// The three import items: no lock, no hourglass, so the import window can stand beside another.
// An import window already open takes the item's mode.
std::function<void()> importItem(const char16_t* mode)
{
    // The mode is captured as a pointer to a string literal, which lasts for the whole run, so the
    // returned function stays valid after importItem returns.
    return [=] {
        // Written before the open, so the shared mode names this item's data whether the import
        // window is new or already open.
        Moduqarnix::FormMode = QString::fromUtf16(mode);
        if (FrmLink* open = Form::instance<FrmLink>())
            open->SetMode(Moduqarnix::FormMode);
        Form::open<FrmLink>();
        DoEvents();
    };
}

// A Top entry without an action opens a drop-down menu; a Top entry with an action is a bare
// command on the menu bar itself, as the exit entry is.
enum class Kind { Top, Submenu, Item, Separator };

struct MenuEntry
{
    int depth;  // 0 top menu, 1 its item, 2 an item of a submenu
    const char16_t* name;
    const char16_t* caption;
    Kind kind;
    // Becomes the action's enabled state when the menu is built; three entries start greyed out,
    // and the login's FindSwtx turns ZlTxHy on when member contacts are due.
    bool availableAtStart;
    // Empty for the drop-down top menus, the submenus, the separators and the two disabled items
    // without a command; an empty function gets no connection at all.
    std::function<void()> action;
};

}  // namespace

MdiFkvhy::MdiFkvhy() : mdi_(new QMdiArea(this))
{
    // Set first, so instance() already returns this window while the menus are built and the
    // picture setter is registered.
    g_instance = this;
    setObjectName(QStringLiteral("MdiFkvhy"));
    setWindowTitle(QStringLiteral("Korvan会员消费系统"));
    setWindowIcon(ProgramIcon());
    QApplication::setWindowIcon(ProgramIcon());
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    // A working window taller or wider than the screen leaves (a small screen scaled up) is
    // scrolled into view, not cut off.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    buildMenus();
    // A starting size only; the start-up then sets the geometry to the screen's available area and
    // maximises the window.
    resize(1024, 720);
    // The setter handed over captures this, so it is valid only while this window lives.
    SetMainWindow(this, {.setPicture = [this](const QPixmap& picture) { setPicture(picture); }});
    // The help window lives above the window bases that open it.
    Moduqarnix::SetHelpWindow([] { Form::open<FrmHelp>(); });
}

MdiFkvhy::~MdiFkvhy()
{
    // Cleared only when this window is the registered one, so destroying another instance never
    // wipes the current registration.
    if (g_instance == this)
        g_instance = nullptr;
}

MdiFkvhy* MdiFkvhy::instance() { return g_instance; }

void MdiFkvhy::buildMenus()
{
    // Order matters: each entry goes under the menu most recently opened one level up, so a
    // depth-1 entry belongs to the last top menu above it and a depth-2 entry to the last submenu
    // above it. For example FdLine7 at depth 2 lands in 商品情况, the submenu opened just before it.
    const std::vector<MenuEntry> tree = {
        {0, u"Zldl", u"资料录入(&D)", Kind::Top, true, {}},
        {1, u"ZldlKh", u"会员资料登录", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmHyzl>(); }); }},
        {1, u"ZldlLx", u"会员联系内容编辑", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmHylx>(); }); }},
        {1, u"Zline0", u"-", Kind::Separator, true, {}},
        {1, u"ZldlYw", u"业务人员资料", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmXszl>(); }); }},
        {1, u"Zline1", u"-", Kind::Separator, true, {}},
        {1, u"ZldlHw", u"商品信息", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmSpqk>(); }); }},
        {1, u"Zline2", u"-", Kind::Separator, true, {}},
        {1, u"ZldlCg", u"商品采购", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmHwdd>(); }); }},
        {1, u"ZldlRk", u"商品入库", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmHwrk>(); }); }},
        {1, u"Zline3", u"-", Kind::Separator, true, {}},
        {1, u"ZldlFx", u"商品非销售出库", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmSpck>(); }); }},
        {1, u"ZldlYs", u"商品预售", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmHwyd>(); }); }},
        {1, u"ZldlXs", u"商品销售", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmHwxs>(); }); }},
        {1, u"Zline4", u"-", Kind::Separator, true, {}},
        {1, u"LinkDA", u"导入数据", Kind::Submenu, true, {}},
        {2, u"LinkHy", u"会员资料数据", Kind::Item, true, importItem(u"Hyzl")},
        {2, u"LinkXs", u"业务人员数据", Kind::Item, true, importItem(u"Ywzl")},
        {2, u"LinkSp", u"商品信息", Kind::Item, true, importItem(u"Spzl")},

        {0, u"Zlfd", u"资料查询(&F)", Kind::Top, true, {}},
        {1, u"ZlfdKh", u"会员情况", Kind::Submenu, true, {}},
        {2, u"ZlfdHy", u"会员基本资料查询", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmFdhy>(); }); }},
        {2, u"ZlfdXf", u"会员消费情况查询", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmFdxf>(); }); }},
        {2, u"ZlfdZh", u"会员帐户结余查询", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmFdzj>(); }); }},
        {1, u"FdLine1", u"-", Kind::Separator, true, {}},
        {1, u"ZlfdQk", u"商品情况", Kind::Submenu, true, {}},
        {2, u"ZlfdSp", u"商品信息资料查询", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmFdsp>(); }); }},
        {2, u"FdLine7", u"-", Kind::Separator, true, {}},
        {2, u"ZlfdKc", u"单一商品库存商品明细帐", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmFdkc>(); }); }},
        {2, u"ZlfdJy", u"商品现库结余情况查询", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmFdjy>(); }); }},
        {2, u"FdLine6", u"-", Kind::Separator, true, {}},
        {2, u"ZlfdRk", u"商品购进销售数量金额查询", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmFdcr>(); }); }},
        {2, u"ZlfdRc", u"商品购进销售情况查询", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmFdrc>(); }); }},
        {2, u"ZlfdFx", u"非销售出库情况查询", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmFdfx>(); }); }},
        {2, u"FdLine5", u"-", Kind::Separator, true, {}},
        {2, u"ZlfdXs", u"商品销售数量金额查询", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmFdxs>(); }); }},
        {2, u"ZlfdSx", u"商品销售情况查询", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmFdsx>(); }); }},
        {1, u"FdLine3", u"-", Kind::Separator, true, {}},
        {1, u"ZlfdYd", u"商品货物预/售", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmFddd>(); }); }},
        {1, u"FdLine2", u"-", Kind::Separator, true, {}},
        {1, u"ZlfdSr", u"生日查询", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmSrcx>(); }); }},
        {1, u"FdLine4", u"-", Kind::Separator, true, {}},
        {1, u"ZlfdLx", u"会员联系事项查询", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmFdlx>(); }); }},
        {1, u"ZlTxHy", u"会员联系提醒", Kind::Item, false, [] { FrmTxlx::ZlTxHy_Click(); }},

        {0, u"Xtwh", u"系统管理(&X)", Kind::Top, true, {}},
        {1, u"XtwhData", u"数据备份", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<Frmcopy>(); }); }},
        {1, u"XtwhCb", u"结转当期出库成本", Kind::Item, true, [this] { XtwhCb_Click(); }},
        {1, u"XtwhQk", u"清除以前年度数据", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmDele>(); }); }},
        {1, u"XtLine0", u"-", Kind::Separator, true, {}},
        {1, u"XtwhPass", u"密码维护", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<Frmmmwh>(); }); }},
        {1, u"XtwhLine", u"-", Kind::Separator, true, {}},
        {1, u"XtwhHyzj", u"会员资金充值", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmHyzj>(); }); }},
        {1, u"XtwhHd", u"会员点数维护", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmKhds>(); }); }},
        {1, u"XtLine", u"-", Kind::Separator, true, {}},
        {1, u"XtwhSp", u"商品点数设定", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmHwds>(); }); }},
        {1, u"XtwhSjma", u"数据库密码提示", Kind::Item, false, {}},
        {1, u"Xline2", u"-", Kind::Separator, true, {}},
        {1, u"XtwhYh", u"用户资料编辑", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmYhzl>(); }); }},
        {1, u"Xline1", u"-", Kind::Separator, true, {}},
        {1, u"XtwhPi", u"更换系统画面", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmJczl>(); }); }},

        {0, u"Xtsm", u"系统说明(&S)", Kind::Top, true, {}},
        {1, u"XtsmCz", u"Korvan会员商店操作须知", Kind::Item, false, {}},
        {1, u"XtsmYj", u"本公司系列软件介绍", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<FrmKvyj>(); }); }},
        {1, u"AboutKv", u"关于Korvan会员商店管理系统", Kind::Item, true, [] { Moduqarnix::OpenWindow([] { Form::open<frmAbout>(); }, false); }},

        {0, u"XExit", u"退出系统(&T)", Kind::Top, true, [this] { XExit_Click(); }},
    };

    // Indexed by depth: menus[0] is the current top menu and menus[1] the current submenu;
    // menus[2] would be filled only by a submenu at depth 2, and the table has none.
    QMenu* menus[3] = {nullptr, nullptr, nullptr};
    for (const MenuEntry& e : tree) {
        const QString name = QString::fromUtf16(e.name);
        const QString caption = QString::fromUtf16(e.caption);
        QAction* action = nullptr;
        // A top entry with no action opens a new top menu and replaces menus[0]; menus[1] keeps
        // the previous submenu until a new one is opened.
        if (e.kind == Kind::Top && !e.action) {
            menus[0] = menuBar()->addMenu(caption);
            menus[0]->setObjectName(name + QStringLiteral("_menu"));
            action = menus[0]->menuAction();
        } else if (e.kind == Kind::Top) {
            // A bare bar command leaves menus[0] unchanged, so a depth-1 entry after it would
            // still join the previous top menu; the exit entry is the table's last.
            action = menuBar()->addAction(caption);
        } else if (e.kind == Kind::Submenu) {
            // The submenu hangs in its parent's menu and becomes the parent for the depth below;
            // its QMenu gets a _menu suffix so the plain name stays with its action.
            menus[e.depth] = menus[e.depth - 1]->addMenu(caption);
            menus[e.depth]->setObjectName(name + QStringLiteral("_menu"));
            action = menus[e.depth]->menuAction();
        } else if (e.kind == Kind::Separator) {
            // Separators are actions too, named and enabled like any other, so menuControl can
            // find them.
            action = menus[e.depth - 1]->addSeparator();
        } else {
            action = menus[e.depth - 1]->addAction(caption);
        }
        // Every action, including each menu's own menuAction, carries the entry's name; this is
        // the name menuControl looks up.
        action->setObjectName(name);
        action->setEnabled(e.availableAtStart);
        // The entry's function is copied into the slot because the table is a local that ends with
        // this method; the connection uses this window as context and is dropped with it.
        if (e.action)
            connect(action, &QAction::triggered, this, [f = e.action] { Form::guard(f); });
    }
}

// findChild searches all descendants, which covers the actions on the bar, in each menu and in
// each submenu; with no match it returns null.
QAction* MdiFkvhy::menuControl(const QString& name) const { return findChild<QAction*>(name); }

void MdiFkvhy::MDIForm_Load()
{
    FrmPict* pict = nullptr;
    try {
        // FrmPict is loaded only to obtain the stored picture; if loading throws anything, the
        // form is unloaded and the same exception goes on to the caller's error handling.
        pict = Form::load<FrmPict>();
    } catch (...) {
        Form::unloadForm<FrmPict>();
        throw;
    }
    DoEvents();
    // The picture is copied into picture_ before the form is unloaded, so the background no longer
    // depends on FrmPict.
    setPicture(pict->picture());
    DoEvents();
    pict->Unload();
    DoEvents();
}

void MdiFkvhy::XExit_Click()
{
    DoEvents();
    // Any answer other than Yes returns and leaves the program running.
    if (MsgBox(QStringLiteral("退出Korvan会员消费系统吗？"), mb::YesNo + mb::Question, QString()) != mb::Yes)
        return;
    EndProgram(0);
}

void MdiFkvhy::XtwhCb_Click()
{
    // Levels other than 1 return without a message or any change.
    if (Moduqarnix::UserLevel != 1)
        return;
    CostCarryForward::Run();
}

void MdiFkvhy::closeEvent(QCloseEvent* event)
{
    // The main window closes only when the program ends.
    event->ignore();
}

void MdiFkvhy::setPicture(const QPixmap& picture)
{
    // Stored first so later resizes repaint with it; a null pixmap clears the picture and
    // paintBackground falls back to the plain brush.
    picture_ = picture;
    paintBackground();
}

void MdiFkvhy::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, then the background is rebuilt so the picture stays centred and
    // fitted at the new size.
    QMainWindow::resizeEvent(event);
    paintBackground();
}

void MdiFkvhy::paintBackground()
{
    // Measured on the viewport, the part of the area that shows the working windows, not on the
    // main window.
    const QSize area = mdi_->viewport()->size();
    // An empty size would give an empty canvas, so that case and a null picture both get the
    // palette's dark brush alone.
    if (picture_.isNull() || area.isEmpty()) {
        mdi_->setBackground(palette().brush(QPalette::Dark));
        return;
    }
    // The picture centred and scaled to fit, on the usual background.
    QPixmap canvas(area);
    canvas.fill(palette().color(QPalette::Dark));
    // Scaled to fit inside the area with its proportions kept: a 400×200 picture in a 1000×700
    // viewport is scaled by min(2.5, 3.5) = 2.5 to 1000×500.
    const QPixmap scaled = picture_.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    // Half the leftover space on each side centres it: for the 1000×500 example the offsets are
    // (0, 100), leaving 100-pixel dark bands above and below.
    painter.drawPixmap((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2, scaled);
    // The painter is ended before the canvas is handed over, so all drawing is complete in the
    // pixmap the brush takes.
    painter.end();
    mdi_->setBackground(canvas);
}

}  // namespace ms
