#pragma once

// The window-thread stall probe: runs the event loop until a signal fires, with a 1 ms
// ticker whose longest gap is how long the window thread was busy in one go.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace bench {

// Runs start, then the event loop until signal fires; returns the seconds that took and
// writes the longest gap between two ticks to *stall.
template <class Sender, class Signal, class Start>
double untilSignal(Sender *sender, Signal signal, Start start, double *stall)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    QTimer ticker;
    ticker.setInterval(1);
    QElapsedTimer gap, total;
    double longest = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, double(gap.nsecsElapsed()) / 1e9);
        gap.restart();
    });
    total.start();
    gap.start();
    ticker.start();
    start();
    loop.exec();
    *stall = std::max(longest, double(gap.nsecsElapsed()) / 1e9);
    return double(total.nsecsElapsed()) / 1e9;
}

} // namespace bench
