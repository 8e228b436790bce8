#pragma once
// The clock the launch is timed on, and where on it the launch began: the
// process's start on the desktop (launch_clock_desktop.cpp), the page's
// navigation in a browser (launch_clock_browser.cpp), so that "before main"
// holds what came before the program's first line.

namespace zv {

// Milliseconds of a clock that never goes back.
double LaunchClockMs();
// When the launch began on that clock; below 0 when it cannot be told.
double ProcessStartMs();

}  // namespace zv
