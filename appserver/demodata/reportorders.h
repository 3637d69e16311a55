#pragma once

// A report-sized world for the benchmarks: order headers spread over forty salesmen of
// their own, each with a dealer account, in the last thirty days. Headers only: the
// reports read no lines.

#include "demoworld.h"

void makeReportOrders(const DemoContext &ctx, int orders);
