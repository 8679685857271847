#include "widgets/PlaceForm.h"

#include "widgets/MainWindowRef.h"
#include "widgets/Twips.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ms {

namespace {

double roundHalfEven(double x)
{
    const double lower = std::floor(x);
    const double frac = x - lower;
    if (frac > 0.5)
        return lower + 1;
    if (frac < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

double divide(double difference, int divisor, PlaceDivision division)
{
    if (division == PlaceDivision::Real)
        return difference / divisor;
    // C++ integer division truncates toward zero, as the old runtime's integer division did.
    const auto whole = static_cast<std::int64_t>(roundHalfEven(difference));
    return static_cast<double>(whole / divisor);
}

QSize outerSize(const QWidget* w)
{
    return w->isWindow() ? w->frameGeometry().size() : w->size();
}

}  // namespace

QPointF PlacePosition(QSizeF reference, QSizeF own, const Placement& placement)
{
    if (placement.onlyWhenWide && !(reference.width() > WideMainWindowTwips))
        return QPointF(0, 0);
    const int divisor = std::max(1, placement.divisor);
    const double left = divide(reference.width() - own.width(), 2, placement.division);
    const double top = placement.top
                           ? *placement.top
                           : divide(reference.height() - own.height(), divisor, placement.division);
    return QPointF(left, top);
}

void PlaceForm(QWidget* window, const Placement& placement)
{
    if (!window)
        return;

    QWidget* outer = window;
    QWidget* inner = window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) {
        if (sub->widget())
            inner = sub->widget();
    } else if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        outer = sub;
    }
    const QSize own = placement.size == PlaceSize::Outer ? outerSize(outer) : inner->size();

    // The reference's size, and where its corner is in the coordinates the window moves in.
    QSize refSize;
    QPoint origin;
    QMainWindow* main = MainWindow();
    if (placement.reference == PlaceRef::MainWindow && main) {
        const QRect frame = main->frameGeometry();
        refSize = frame.size();
        if (outer->isWindow())
            origin = frame.topLeft();
    } else if (QScreen* screen = ProgramScreen()) {
        refSize = screen->geometry().size();
        if (outer->isWindow())
            origin = screen->geometry().topLeft();
    } else {
        return;
    }

    const QPointF at = PlacePosition(
        QSizeF(PixelsToTwips(refSize.width()), PixelsToTwips(refSize.height())),
        QSizeF(PixelsToTwips(own.width()), PixelsToTwips(own.height())), placement);
    QPoint place(TwipsToPixels(at.x()), TwipsToPixels(at.y()));
    // The rule measures against the main window's outer size, its title and menu bars included:
    // on a small or scaled screen it can put a working window that the room its MDI area shows
    // would hold partly below or right of that room. Such a window moves back into it; one larger
    // than the room keeps its place and is scrolled into view.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(outer); sub && sub->mdiArea()) {
        const QSize room = sub->mdiArea()->maximumViewportSize();
        const auto intoRoom = [](int at, int size, int room) { return size <= room ? std::min(at, room - size) : at; };
        place = QPoint(intoRoom(place.x(), sub->width(), room.width()), intoRoom(place.y(), sub->height(), room.height()));
    }
    // A window larger than its reference or its room starts at the corner, never beyond it where
    // its caption could not be reached.
    outer->move(origin + QPoint(std::max(0, place.x()), std::max(0, place.y())));
}

}  // namespace ms
