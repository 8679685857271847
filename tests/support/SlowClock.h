#pragma once

#include <QEvent>
#include <QObject>

#include <chrono>
#include <vector>

namespace ms::test {

// The monotonic clock of the timed waits, running slower than the real one by `rate`: a timer
// fires after real time, so a wait that trusts its timer ends before this clock shows the time
// (as a coarse timer that fires early does against the real clock). The steady clock comes back
// at the end of the scope.
class SlowMonotonicClock
{
public:
    explicit SlowMonotonicClock(double rate = 0.9);
    ~SlowMonotonicClock();
    SlowMonotonicClock(const SlowMonotonicClock&) = delete;
    SlowMonotonicClock& operator=(const SlowMonotonicClock&) = delete;

    // What the clock shows now.
    std::chrono::nanoseconds now() const;
};

// The monotonic clock moving on by a fixed step at every reading, so that a long piece of work
// lets the events run at every few steps however fast it goes; the steady clock comes back at the
// end of the scope.
class SteppingMonotonicClock
{
public:
    explicit SteppingMonotonicClock(std::chrono::milliseconds step = std::chrono::milliseconds(30));
    ~SteppingMonotonicClock();
    SteppingMonotonicClock(const SteppingMonotonicClock&) = delete;
    SteppingMonotonicClock& operator=(const SteppingMonotonicClock&) = delete;
};

// How many events of some types reached an object.
class EventCounter : public QObject
{
public:
    EventCounter(QObject* watched, std::vector<QEvent::Type> types);
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QEvent::Type> types_;
};

}  // namespace ms::test
