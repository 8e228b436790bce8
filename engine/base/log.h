#pragma once
// The debug log: every trace the game writes goes through Debug, which hands
// each line to the attached sinks. Safe to call from any thread.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    // Called under the log's lock, one line at a time.
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// The text with control characters written as escapes (\n, \r, \t, \xHH),
// so that a value from outside (a fetched setting) cannot start a line of
// its own in the log.
std::string EscapeControlCharacters(std::string_view text);

class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();
};

// Prints info lines bare and others with their level, to stdout or stderr.
class ConsoleSink : public LogSink {
public:
    explicit ConsoleSink(bool toStderr = false) : toStderr(toStderr) {}
    void Write(LogLevel level, std::string_view text) override;

private:
    bool toStderr;
};

// Appends lines to a file; opened once, flushed after every line so that a
// crash keeps everything written before it.
class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    bool IsOpen() const { return file != nullptr; }
    void Write(LogLevel level, std::string_view text) override;

private:
    std::FILE* file = nullptr;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Keeps every line for tests to read. Attach() adds it to the log, and the
// destructor of the returned guard removes it.
class LogCapture : public LogSink, public std::enable_shared_from_this<LogCapture> {
public:
    void Write(LogLevel level, std::string_view text) override;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;           // a whole line equal to text
    bool ContainsSubstring(std::string_view text) const;  // any line containing text
    int Count(std::string_view text) const;               // whole lines equal to text
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

// Attaches a capture for the guard's lifetime.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    LogCapture& operator*() const { return *capture; }
    LogCapture* operator->() const { return capture.get(); }

private:
    std::shared_ptr<LogCapture> capture;
};

}  // namespace zv
