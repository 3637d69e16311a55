#pragma once

// Timing a view's load against trelvan-appserver: reps loads after a warm-up, each from its
// start to the rows painted, with the server's own time (its log) and the longest
// window-thread stall meanwhile.

#include "benchserver.h"
#include "benchutil.h"
#include "stallprobe.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

inline void report(const char *what, const std::vector<double> &seconds, const char *target = "")
{
    std::printf("  %-44s %8.1f ms  (max %.1f)%s\n", what, median(seconds) * 1e3,
                *std::max_element(seconds.begin(), seconds.end()) * 1e3, target);
}

struct Yukleme
{
    std::vector<double> toPaint, server, stalls;
};

// reps loads after one warm-up: start to done and the view painted, the server's logged
// time for method, and the longest window-thread stall.
template <class View, class Signal>
Yukleme yuklemeleriOlc(int reps, View *view, Signal done, const std::function<void()> &start,
                       ServerProcess &server, const QString &method)
{
    Yukleme y;
    for (int i = 0; i < reps + 1; ++i) {
        double stall = 0;
        QElapsedTimer t;
        t.start();
        untilSignal(view, done, start, &stall);
        view->repaint(); // painted, not only scheduled
        const double total = double(t.nsecsElapsed()) / 1e9;
        const auto logged = server.nextLoggedCall(method);
        if (i == 0)
            continue; // warm-up
        y.toPaint.push_back(total);
        y.stalls.push_back(stall);
        y.server.push_back(logged.value_or(0));
    }
    return y;
}

inline void yuklemeYaz(const Yukleme &y)
{
    report("load to the rows painted", y.toPaint);
    report("server's own time (its log)", y.server);
    report("longest window-thread stall", y.stalls, "  target < 50");
}

} // namespace bench
