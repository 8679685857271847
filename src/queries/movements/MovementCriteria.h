#pragma once

#include "forms/query/ResultGrid.h"
#include "queries/movements/MovementQuery.h"

class QGroupBox;
class QRadioButton;
class QWidget;

namespace ms {

class ComboBox;
class DataControl;
class DatePicker;
class TextBox;

// What both movement windows ask for: the period, the goods and staff texts with the lists
// behind the two codes, and the kind (购进 or 销售).
class MovementCriteria
{
public:
    struct Boxes
    {
        DatePicker* from;
        DatePicker* to;
        ComboBox* goodsCode;
        TextBox* goodsName;
        ComboBox* staffCode;
        TextBox* staffName;
        QRadioButton* purchase;
    };

    // Frame1 "出入库时间" at the window's top left, with its two pickers and "至" between them.
    static QGroupBox* periodFrame(QWidget* window, DatePicker*& from, DatePicker*& to);

    // Data1 and Data2 of the window, behind the goods and staff codes.
    MovementCriteria(QWidget* window, Boxes boxes);

    DataControl* goodsList() const { return goodsList_; }
    DataControl* staffList() const { return staffList_; }

    // Both lists read again (every goods item, every staff member); the four boxes emptied; the
    // period from 1 January of last year to today.
    void reset() const;
    // The four texts trimmed and written back.
    void trim() const;

    QString kind() const;
    // The texts as they stand and the period.
    MovementQuery::Criteria criteria() const;
    // What a fill records for the workbook: the period, the kind word and the goods name (the
    // name box's, or the one given: the row a drill-down lists).
    FillLabels labels() const;
    FillLabels labels(const QString& goodsName) const;

    // A kind option was clicked: true when the kind now differs from the one shown (the window
    // resets and relabels), false for a click on the kind already shown.
    bool kindChanged();

private:
    Boxes boxes_;
    DataControl* goodsList_;
    DataControl* staffList_;
    QString shownKind_ = MovementQuery::Purchase;
};

}  // namespace ms
