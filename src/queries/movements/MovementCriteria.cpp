/*
 * Gathers the query inputs shared by both movement windows. It builds the period frame, creates
 * the goods and staff lists behind the two code combo boxes, and reads, trims and resets the code,
 * name and date boxes. kind() reads only the purchase option. kindChanged compares the kind with
 * the last one it reported, so each window resets only on a real change.
 */
#include "queries/movements/MovementCriteria.h"

#include "core/Clock.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/query/Criteria.h"
#include "forms/query/PeriodReport.h"
#include "forms/query/QueryForm.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace ms {

QGroupBox* MovementCriteria::periodFrame(QWidget* window, DatePicker*& from, DatePicker*& to)
{
    // Both windows place this frame at the top left; the date pickers are returned through the
    // reference parameters.
    auto* frame = PlaceTwips(MakeControl<QGroupBox>(window, "Frame1", QStringLiteral("出入库时间")), 0, 0, 3735, 855);
    from = PlaceTwips(MakeControl<DatePicker>(frame, "TxtCksj1"), 120, 330, 1575, 375);
    PlaceTwips(MakeLabel(frame, "Label1", QStringLiteral("至")), 1755, 390, 255, 255);
    to = PlaceTwips(MakeControl<DatePicker>(frame, "TxtCksj2"), 2040, 330, 1575, 375);
    return frame;
}

// Both lists are parented to the window, and each combo box takes its entries from the hwbm or
// xsbm field of its list.
MovementCriteria::MovementCriteria(QWidget* window, Boxes boxes)
    : boxes_(boxes), goodsList_(new DataControl(QStringLiteral("Data1"), window)),
      staffList_(new DataControl(QStringLiteral("Data2"), window))
{
    goodsList_->setListField(boxes_.goodsCode, QStringLiteral("hwbm"));
    staffList_->setListField(boxes_.staffCode, QStringLiteral("xsbm"));
}

// The lists are re-read before the boxes are emptied. The period then runs from FirstOfYearBack(1)
// to today.
void MovementCriteria::reset() const
{
    ReadLists({{goodsList_, QStringLiteral("select * from hw00"), boxes_.goodsCode},
               {staffList_, QStringLiteral("select * from xs00"), boxes_.staffCode}});
    for (QWidget* box : std::initializer_list<QWidget*>{boxes_.goodsCode, boxes_.staffCode, boxes_.goodsName,
                                                        boxes_.staffName})
        SetText(box, QString());
    boxes_.from->SetValue(FirstOfYearBack(1));
    boxes_.to->SetValue(Today());
}

void MovementCriteria::trim() const
{
    for (QWidget* box : std::initializer_list<QWidget*>{boxes_.goodsCode, boxes_.goodsName, boxes_.staffCode,
                                                        boxes_.staffName})
        SetText(box, Trim(Text(box)));
}

QString MovementCriteria::kind() const
{
    // Any state other than OptSprk checked counts as Sale.
    return boxes_.purchase->isChecked() ? MovementQuery::Purchase : MovementQuery::Sale;
}

MovementQuery::Criteria MovementCriteria::criteria() const
{
    return {Text(boxes_.goodsCode), Text(boxes_.goodsName), Text(boxes_.staffCode), Text(boxes_.staffName),
            boxes_.from->Value(), boxes_.to->Value()};
}

// The name box is trimmed here, so stray spaces do not reach the report labels.
FillLabels MovementCriteria::labels() const { return labels(Trim(Text(boxes_.goodsName))); }

FillLabels MovementCriteria::labels(const QString& goodsName) const
{
    return PeriodReport::labels(boxes_.from->Value(), boxes_.to->Value(), MovementQuery::kindWord(kind()), goodsName);
}

bool MovementCriteria::kindChanged()
{
    // The stored kind changes only when a difference is found, so repeated calls with the same
    // kind keep returning false.
    if (kind() == shownKind_)
        return false;
    shownKind_ = kind();
    return true;
}

}  // namespace ms
