#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>

namespace ms::test {

// What the monotonic clock showed when the widget last turned disabled and last turned enabled.
class EnablingTimes : public QObject
{
public:
    explicit EnablingTimes(QWidget* widget);
    ~EnablingTimes() override;

    std::chrono::nanoseconds disabledAt{-1};
    std::chrono::nanoseconds enabledAt{-1};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> widget_;
};

}  // namespace ms::test
