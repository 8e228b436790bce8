// Leaks on purpose. CI builds it with the suite's sanitizer flags and runs it
// under the suite's leak-check settings: the leak must be reported, which
// shows that the suppressions leave our own leaks visible.
#include <cstdio>
#include <cstdlib>

static void* volatile lost;

int main() {
    lost = std::malloc(48);
    lost = nullptr;
    std::puts("planted leak: 48 bytes");
    return 0;
}
