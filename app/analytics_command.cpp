/*
 * Turns the subcommand's arguments into a queue file, a limit and an output form, opens that queue
 * in read-only mode and writes its oldest events as text or as one JSON object a line. Parsing
 * comes first and settles the exit code for help and bad arguments; the queue is opened only after
 * that. The listing goes to out and complaints go to err, so a pipe receives nothing but the
 * listing.
 */
#include "app/analytics_command.h"

#include <charconv>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "sdk/analytics/analytics_settings.h"
#include "sdk/analytics/event_queue.h"

namespace zv {

namespace {

constexpr const char* kUsage = "usage: zolvey analytics [--limit N] [--json] [--data-dir DIR]\n";

struct AnalyticsOptions {
    size_t limit = 1000;
    bool json = false;
    std::string queueFile;
};

// from_chars accepts no leading blank or sign here, and the end check refuses leftovers: "10"
// gives 10, while "10x", "-1", "0", an empty text and a number too large for size_t give nothing.
std::optional<size_t> ParseCount(const std::string& text) {
    size_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

// The options, or nothing after writing what is wrong to err.
std::optional<AnalyticsOptions> ParseOptions(int argc, char** argv, std::ostream& out, std::ostream& err,
                                             bool* helpShown) {
    AnalyticsOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A value option that comes last fails this test and falls through to the final branch, so
        // a lone "--limit" is reported as incomplete.
        bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            // Help returns nothing, just as an error does; the flag is what lets the caller exit
            // with 0 instead of 2.
            out << kUsage;
            *helpShown = true;
            return std::nullopt;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--limit" && hasValue) {
            auto count = ParseCount(argv[++i]);
            if (!count) {
                err << "zolvey analytics: --limit needs a positive whole number, not '" << argv[i] << "'\n";
                return std::nullopt;
            }
            options.limit = *count;
        } else if (arg == "--data-dir" && hasValue) {
            options.queueFile = std::string(argv[++i]) + "/analytics.db";
        } else {
            err << "zolvey analytics: unknown or incomplete option '" << arg << "'\n" << kUsage;
            return std::nullopt;
        }
    }
    // The default folder is needed only when no --data-dir was given, so a run that names its
    // folder works even where no default can be found.
    if (options.queueFile.empty()) {
        if (Paths::DefaultDataDir().empty()) {
            err << "zolvey analytics: " << Paths::NoDataDirReason() << "\n";
            return std::nullopt;
        }
        options.queueFile = AnalyticsSettings::DefaultQueueFile();
    }
    return options;
}

// Whole seconds become local time and the milliseconds are cut, not rounded: 1500999 micros is
// second 1, and 1500 % 1000 gives ".500".
std::string FormatMicros(int64_t micros) {
    std::time_t seconds = std::time_t(micros / 1000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d", int((micros / 1000) % 1000));
    return std::string(text) + millis;
}

void PrintText(const EventQueue& queue, const std::vector<QueuedEvent>& events, std::ostream& out) {
    out << "Analytics queue: " << queue.Path() << "\n";
    out << "App instance id: " << queue.Meta("app_instance_id") << "\n";
    auto properties = queue.UserProperties();
    out << "User properties:" << (properties.empty() ? " none" : "") << "\n";
    for (const auto& [name, value] : properties) {
        out << "  " << EscapeControlCharacters(name) << " = " << EscapeControlCharacters(value) << "\n";
    }
    out << queue.Count() << " queued event" << (queue.Count() == 1 ? "" : "s");
    // Count() can exceed what was fetched: with 1200 queued and the default limit, this line ends
    // in "(oldest 1000 shown)".
    if (int64_t(events.size()) < queue.Count()) out << " (oldest " << events.size() << " shown)";
    out << (events.empty() ? "\n" : ":\n");
    for (const auto& e : events) {
        out << "  #" << e.id << "  " << FormatMicros(e.timestampMicros) << "  " << e.name;
        if (e.paramsJson != "{}") out << "  " << e.paramsJson;
        out << "\n";
    }
}

void PrintJson(const std::vector<QueuedEvent>& events, std::ostream& out) {
    for (const auto& e : events) {
        // Parsing with exceptions off turns broken text into a discarded value, which is not an
        // object, so such params are printed as {} and the line stays valid JSON.
        nlohmann::json params = nlohmann::json::parse(e.paramsJson, nullptr, false);
        if (!params.is_object()) params = nlohmann::json::object();
        nlohmann::json line = {
            {"event_id", e.id}, {"name", e.name}, {"timestamp_micros", e.timestampMicros}, {"params", params}};
        // An indent of -1 keeps each event on one line; the replace handler swaps invalid UTF-8
        // for a substitute character where dump would otherwise throw.
        out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }
}

}  // namespace

int RunAnalyticsCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    bool helpShown = false;
    auto options = ParseOptions(argc, argv, out, err, &helpShown);
    if (!options) return helpShown ? 0 : 2;
    EventQueue queue(options->queueFile, 1, EventQueue::Mode::ReadOnly);
    if (!queue.IsOpen()) {
        // A queue file that does not exist counts as an empty queue, not a failure. With --json
        // nothing is printed, so a program reading the lines meets no plain text.
        if (!std::filesystem::exists(options->queueFile)) {
            if (!options->json) out << "No analytics events queued (no queue at " << options->queueFile << ")\n";
            return 0;
        }
        err << "zolvey analytics: cannot read " << options->queueFile << ": " << queue.OpenError() << "\n";
        return 1;
    }
    auto events = queue.Oldest(options->limit);
    if (options->json) {
        PrintJson(events, out);
    } else {
        PrintText(queue, events, out);
    }
    return 0;
}

int RunAnalyticsCommand(int argc, char** argv) { return RunAnalyticsCommand(argc, argv, std::cout, std::cerr); }

}  // namespace zv
