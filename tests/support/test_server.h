#pragma once
// A real HTTP server on 127.0.0.1 for the service clients' tests. Register
// handlers on server() before Start().

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace zv::testing {

class TestServer {
public:
    TestServer() = default;
    ~TestServer() { Stop(); }

    httplib::Server& server() { return http; }

    void Start() {
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        if (!thread.joinable()) return;
        http.stop();
        thread.join();
    }

    int Port() const { return port; }
    std::string Url(const std::string& path = "/config") const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

private:
    httplib::Server http;
    std::thread thread;
    int port = 0;
};

// A gate a handler waits at until the test opens it (or a safety limit ends).
class Gate {
public:
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    bool WaitOpen(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        return changed.wait_for(lock, limit, [&] { return open; });
    }
    void WaitReached() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reached; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool reached = false;
};

// A port on 127.0.0.1 with nothing listening (bound, then released).
inline int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace zv::testing
