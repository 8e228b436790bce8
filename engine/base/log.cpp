/*
 * Debug::Write is the single way in for lines: it escapes control characters, takes the lock and
 * hands the line to each sink in the order they were added. The sinks live in one shared LogState,
 * whose mutex also guards adding and removing them. Since that mutex is not recursive, a sink must
 * not log or change the sink list from its own Write. LogCapture has a second mutex, because its
 * readers do not hold the log's lock.
 */
#include "engine/base/log.h"

#include <algorithm>
#include <cstdio>

namespace zv {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
};

// Built at first use, so logging also works from the constructors of other static objects.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

std::string EscapeControlCharacters(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that bytes from 0x80 up (UTF-8 text) are not taken for negative values
        // below 0x20.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            // Two hex digits follow, high half first: byte 0x1B becomes \x1b.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void Debug::Write(LogLevel level, std::string_view text) {
    const bool clean = std::none_of(text.begin(), text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    // Declared outside the if, as text points into it until the sinks have run.
    std::string escaped;
    if (!clean) {
        escaped = EscapeControlCharacters(text);
        text = escaped;
    }
    auto& state = State();
    std::lock_guard lock(state.mutex);
    for (auto& sink : state.sinks) sink->Write(level, text);
}

void Debug::AddSink(std::shared_ptr<LogSink> sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.push_back(std::move(sink));
}

void Debug::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Removes each entry for this sink, so one added twice goes at once; an unknown one changes
    // nothing.
    std::erase(state.sinks, sink);
}

void Debug::ClearSinks() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.clear();
}

static void WriteLine(std::FILE* out, LogLevel level, std::string_view text) {
    if (level == LogLevel::Info) {
        // A string_view need not end in a null byte, so its length is given.
        std::fprintf(out, "%.*s\n", int(text.size()), text.data());
    } else {
        std::fprintf(out, "[%s] %.*s\n", LogLevelName(level), int(text.size()), text.data());
    }
}

void ConsoleSink::Write(LogLevel level, std::string_view text) {
    std::FILE* out = toStderr ? stderr : stdout;
    WriteLine(out, level, text);
    std::fflush(out);
}

// Append mode keeps the lines of earlier runs. A failed open leaves file null, and Write then
// drops its lines.
FileSink::FileSink(const std::string& path) { file = std::fopen(path.c_str(), "a"); }

FileSink::~FileSink() {
    if (file) std::fclose(file);
}

void FileSink::Write(LogLevel level, std::string_view text) {
    if (!file) return;
    WriteLine(file, level, text);
    std::fflush(file);
}

void LogCapture::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex);
    // Copied, since the view is valid only during the call.
    lines.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex);
    return lines;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (auto& l : lines) out.push_back(l.text);
    return out;
}

// Takes no lock itself: Count does, and the mutex must not be locked twice by one thread.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::ContainsSubstring(std::string_view text) const {
    std::lock_guard lock(mutex);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex);
    return int(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}

ScopedLogCapture::ScopedLogCapture() : capture(std::make_shared<LogCapture>()) { Debug::AddSink(capture); }

// Removal waits for the log's lock, so a line being written is finished first.
ScopedLogCapture::~ScopedLogCapture() { Debug::RemoveSink(capture); }

}  // namespace zv
