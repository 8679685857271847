#include "support/Screens.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListBox.h"
#include "widgets/MemoBox.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace ms;

// Each kind of control that draws a border shows all four edges of it, wherever in its window it
// stands, on a screen whole or scaled by a fraction: the toolkit rounds each control's place to
// device pixels on its own, and a frame drawn a pixel of the window wide about the place's edges
// may fall outside what the control may paint, or under its inside. The controls stand at every
// offset and size a scale of quarters tells apart.
TEST(FrameStyle, EveryControlShowsEachOfItsEdgesWhereverItStands)
{
    const std::pair<const char*, std::function<QWidget*(QWidget*)>> kinds[] = {
        {"list", [](QWidget* w) {
             auto* list = new ListBox(w);
             list->setRows(3, [](int row) { return QStringLiteral("会员%1").arg(row); });
             return list;
         }},
        {"memo", [](QWidget* w) { return new MemoBox(w); }},
        {"grid", [](QWidget* w) {
             auto* grid = new FlexGrid(w);
             grid->setFormatString(QStringLiteral("<编码|<名称"));
             return grid;
         }},
        {"box", [](QWidget* w) { return new TextBox(w); }},
        {"combo", [](QWidget* w) { return new ComboBox(ComboBox::Style::DropDown, w); }},
        {"list combo", [](QWidget* w) { return new ComboBox(ComboBox::Style::DropDownList, w); }},
        {"date", [](QWidget* w) { return new DatePicker(w); }},
        {"button", [](QWidget* w) { return new QPushButton(QStringLiteral("保存"), w); }},
        {"frame", [](QWidget* w) { return new QGroupBox(QStringLiteral("期间"), w); }},
        {"boxed label", [](QWidget* w) {
             auto* label = new QLabel(w);
             label->setFrameShape(QFrame::Box);
             return label;
         }},
    };
    for (int offset = 0; offset < 4; ++offset)
        for (int size = 0; size < 4; ++size) {
            QWidget window;
            window.resize(560, 150);
            int left = 4 + offset;
            for (const auto& [name, make] : kinds) {
                QWidget* control = make(&window);
                control->setObjectName(QString::fromUtf8(name));
                const bool tall = qobject_cast<QAbstractScrollArea*>(control) || qobject_cast<FlexGrid*>(control)
                                  || qobject_cast<QGroupBox*>(control) || qobject_cast<QLabel*>(control);
                control->setGeometry(left, 8 + offset, 40 + size, tall ? 90 + size : 24 + size);
                left += 48 + offset;
            }
            window.show();
            // A whole screen's window drawn as well as each scaled screen draws it; a scaled
            // screen's as it draws it.
            const qreal screen = window.devicePixelRatioF();
            for (const qreal ratio : screen == 1.0 ? QList<qreal>{1.0, 1.25, 1.5, 1.75, 2.0} : QList<qreal>{screen}) {
                SCOPED_TRACE(testing::Message() << "offset " << offset << ", size " << size << ", at " << ratio);
                test::ExpectEdgesShown(&window, ratio);
            }
        }
}
