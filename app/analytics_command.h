#pragma once
// `zolvey analytics`: prints the events waiting in the analytics queue, so a
// developer can see what the game reported.
//
//   zolvey analytics [--limit N] [--json] [--data-dir DIR]
//
// argv[0] is the subcommand's own name ("analytics"); options follow.
// Returns the process exit code: 0 printed, 1 the queue could not be read,
// 2 bad arguments.

#include <iosfwd>

namespace zv {

int RunAnalyticsCommand(int argc, char** argv);
// The same, writing to the given streams (tests).
int RunAnalyticsCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace zv
