#pragma once

#include <QListView>
#include <QString>

#include <functional>

namespace ms {

// The list box of the window designs: plain texts, one line a row, a click on a row. Its rows
// are made by a source when they are shown or read, as the grid's are: a list of 400 000 member
// names holds no item and no text of its own, and is filled at once.
//
// Its rows stand at least a line pitch apart, as the program's other lines of text (LinePitch: a
// pixel more than a font height where the font is drawn smoothed, its glyphs filling their
// height). Beyond that it looks and scrolls exactly as a QListWidget given the same texts, without
// Qt laying out the text of every row to learn its size (40 ms for 20 000 names): a row whose line
// shaping leaves its characters as they are is as wide as their advances summed (LineWidths) and
// as tall as any other such row; only the others (a character another font draws, marks, right to
// left, a kerning pair or ligature of the font, an empty text) are measured as Qt measures them.
// Each row's size is kept once learnt, and rows all alike are laid out again without asking each
// its size: a row taken in among 400 000 is placed in about 10 ms.
// The list shows whole rows only, as the designs' platform drew its list boxes: wherever the
// window or its layout puts it, its height is cut down to its last whole row.
class ListBox : public QListView
{
    Q_OBJECT

public:
    // The text of a row; it must give a row the same text until the rows change.
    using Source = std::function<QString(int row)>;

    explicit ListBox(QWidget* parent = nullptr);

    // `count` rows made by `text`, as a list filled anew: no row chosen, the first rows shown.
    void setRows(int count, Source text);
    // One row coming at `row` (going from `row`): begin before the source gives the rows with
    // the change, end after. The other rows keep their texts, and the chosen one stays chosen.
    void beginInsert(int row);
    void endInsert();
    void beginRemove(int row);
    void endRemove();

    int ListCount() const;
    QString List(int row) const;
    // The chosen row, -1 for none.
    int ListIndex() const;
    void SetListIndex(int row);
    bool Selected(int row) const;
    // The chosen row's text, empty for none.
    QString Text() const;

    void doItemsLayout() override;

signals:
    // A click on a row.
    void Click();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    class Rows;
    class RowSizes;
    Rows* rows_;
    RowSizes* sizes_;
};

}  // namespace ms
