#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/launch_clock.h"

namespace zv {

// The boot clock: the one the kernel gives process start times in.
double LaunchClockMs() {
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// To the kernel's tick, usually 10 ms.
double ProcessStartMs() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22) return std::stod(field) * 1e3 / double(sysconf(_SC_CLK_TCK));
    }
    return -1;
}

}  // namespace zv
