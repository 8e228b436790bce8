#pragma once
// A private X server (Xvfb) for tests that open real windows: started on a
// free display number, used through DISPLAY with SDL's x11 driver (so that
// a missing server fails loudly instead of drawing offscreen), and stopped
// afterwards. Set ZOLVEY_TEST_DISPLAY=:N to use a server you run yourself.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace zv::test {

class Xvfb {
public:
    Xvfb() {
        if (const char* given = std::getenv("ZOLVEY_TEST_DISPLAY"); given && *given) {
            display = given;
        } else {
            Start();
        }
        if (!display.empty()) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
    }
    ~Xvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
    bool ok() const { return !display.empty(); }
    const std::string& name() const { return display; }
    const std::string& problem() const { return why; }

private:
    void Start() {
        int fds[2];
        if (pipe(fds) != 0) {
            why = "pipe failed";
            return;
        }
        pid = fork();
        if (pid == 0) {
            // The server goes with the test, even when the test crashes.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            why = "fork failed";
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            why = "Xvfb did not start (is the xvfb package installed? scripts/setup installs it)";
            int status = 0;
            waitpid(pid, &status, 0);
            pid = -1;
            return;
        }
        display = ":" + number;
    }

    pid_t pid = -1;
    std::string display;
    std::string why;
};

}  // namespace zv::test
