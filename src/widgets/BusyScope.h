#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

namespace ms {

// Holds a window still while a handler that lets events run (a search, a fill, a drill-down, a
// sort, an export, a print) is at work: its buttons, option and check boxes, option frames,
// combo boxes and grids are disabled, so that no click starts a second action meanwhile and a
// refused option click cannot change the selection. Scopes of one window nest; only the
// outermost one acts.
//
// When the scope ends, each of those controls has the enabled state the handler last gave it
// (setEnabled during the run is kept for the end), or, where the handler did not touch it, the
// state it had before. Focus moves asked through SetFocus during the run are kept too: the last
// one is made when the scope ends (a disabled control cannot take the focus), and where none
// was asked, the control that had the focus keeps it. End the scope before the handler's last
// focus move, or let it end with the handler.
class BusyScope
{
public:
    explicit BusyScope(QWidget* window);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    // Gives the window back now.
    void end();

    // Whether a scope holds the window that holds this widget.
    static bool isBusy(const QWidget* widget);
    // SetFocus asks first: true when the move is kept for the end of the scope.
    static bool holdFocus(QWidget* control);

    class Holder;  // the held controls of one window

private:
    QPointer<QWidget> window_;
    bool active_ = false;
    Holder* holder_ = nullptr;
};

}  // namespace ms
