/*
 * Reads a script of input events, one JSON object per line, and plays it back as an input source.
 * Parse checks each line through ParseLine and hands over the list only when the whole text is
 * valid. Poll then walks that list with one index that only moves forward, sending the events
 * whose frame or time has come, so it relies on the order Parse has checked.
 */
#include "engine/input/scripted_input.h"

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/json_reader.h"
#include "engine/base/time.h"

namespace zv {

namespace {

bool ParseLine(const nlohmann::json& j, ScriptedEvent& ev, std::string& what) {
    if (!j.is_object()) return what = "expected a JSON object", false;
    bool hasFrame = j.contains("frame"), hasTime = j.contains("time");
    // Equal flags mean both fields or neither. The one not given stays -1, which is how Parse and
    // Poll tell the two kinds apart.
    if (hasFrame == hasTime) return what = "give exactly one of \"frame\" or \"time\"", false;
    if (hasFrame) {
        if (!j["frame"].is_number_integer() || j["frame"].get<long>() < 1) {
            return what = "\"frame\" must be a whole number of 1 or more", false;
        }
        ev.frame = j["frame"].get<long>();
    } else {
        if (!j["time"].is_number() || j["time"].get<double>() < 0) {
            return what = "\"time\" must be a number of 0 or more", false;
        }
        ev.time = j["time"].get<double>();
    }
    if (!j.contains("event") || !j["event"].is_string()) return what = "missing \"event\"", false;
    std::string type = j["event"].get<std::string>();
    using T = InputEvent::Type;
    if (type == "down" || type == "move" || type == "up") {
        ev.event.type = type == "down" ? T::PointerDown : type == "move" ? T::PointerMove : T::PointerUp;
        if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number()) {
            return what = "a pointer event needs numbers \"x\" and \"y\"", false;
        }
        // Compared as doubles before narrowing to float, and in a negated test, so that a NaN
        // would fail as well.
        double x = j["x"].get<double>(), y = j["y"].get<double>();
        // Far beyond any screen, and still a float.
        if (!(std::abs(x) <= 1e7 && std::abs(y) <= 1e7)) return what = "\"x\" or \"y\" out of range", false;
        ev.event.position = {float(x), float(y)};
        if (j.contains("touch")) {
            if (!j["touch"].is_boolean() || type != "down") {
                return what = "\"touch\" is true or false, on a \"down\" event", false;
            }
            ev.event.touch = j["touch"].get<bool>();
        }
    } else if (type == "key") {
        if (!j.contains("key") || !j["key"].is_string()) return what = "a key event needs \"key\"", false;
        ev.event.type = T::KeyDown;
        ev.event.key = KeyFromName(j["key"].get<std::string>());
        if (ev.event.key == KeyCode::None) return what = "unknown key \"" + j["key"].get<std::string>() + "\"", false;
        ev.keyTap = true;
    } else if (type == "pause") {
        ev.event.type = T::Pause;
    } else if (type == "resume") {
        ev.event.type = T::Resume;
    } else if (type == "quit") {
        ev.event.type = T::Quit;
    } else {
        return what = "unknown event \"" + type + "\"", false;
    }
    // A misspelt field is an error instead of being silently ignored. This comes last, so a wrong
    // or absent value is reported first.
    for (auto& [key, value] : j.items()) {
        if (key != "frame" && key != "time" && key != "event" && key != "x" && key != "y" && key != "key" &&
            key != "touch") {
            return what = "unknown key \"" + key + "\"", false;
        }
    }
    return true;
}

}  // namespace

bool ScriptedInput::Parse(const std::string& text, const std::string& file, std::vector<ScriptedEvent>& out,
                          std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::vector<ScriptedEvent> events;
    double lastTime = 0;
    long lastFrame = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line.compare(start, 2, "//") == 0 || line[start] == '#') continue;
        auto fail = [&](const std::string& what) {
            error = file + ":" + std::to_string(lineNo) + ": " + what;
            return false;
        };
        nlohmann::json j;
        std::string why;
        if (!JsonReader::Parse(line, "", j, why, {.comments = false, .maxDepth = 8})) {
            // The reader names line 1 of the one line it saw; the file's line is said already.
            auto at = why.find("column");
            return fail(at != std::string::npos ? why.substr(at) : why.substr(2));
        }
        ScriptedEvent ev;
        std::string what;
        if (!ParseLine(j, ev, what)) return fail(what);
        // Frames are compared only with frames and seconds only with seconds; equal values are
        // allowed. Frames 10, 10, 12 pass, while 12 then 10 fails.
        if ((ev.frame >= 0 && ev.frame < lastFrame) || (ev.time >= 0 && ev.time < lastTime)) {
            return fail("events must be in time order");
        }
        if (ev.frame >= 0) lastFrame = ev.frame;
        if (ev.time >= 0) lastTime = ev.time;
        events.push_back(ev);
    }
    out = std::move(events);
    return true;
}

bool ScriptedInput::Load(const std::string& path, std::vector<ScriptedEvent>& out, std::string& error) {
    std::string text;
    return JsonReader::ReadFile(path, text, error) && Parse(text, path, out, error);
}

void ScriptedInput::Poll(std::vector<InputEvent>& out) {
    // Ups from the last poll's taps go first. If G is tapped on frames 50 and 51, frame 51 gets up
    // then down, so Input sees a new press; the other way round the down would give no edge.
    for (KeyCode k : pendingKeyUps) out.push_back({InputEvent::Type::KeyUp, {}, k});
    pendingKeyUps.clear();
    while (next < events.size()) {
        const ScriptedEvent& ev = events[next];
        // Frames use >=, so an event whose frame was skipped still plays. The 1e-9 lets a clock
        // that is a tiny rounding error short of the time count as due.
        bool due = ev.frame >= 0 ? Time::frameCount() >= ev.frame : double(Time::unscaledTime()) + 1e-9 >= ev.time;
        if (!due) break;
        // With the unscaled clock at 1.52 and the game clock at 20.00, an event due at 1.50 is
        // stamped 19.98. One timed by frame keeps -1, which RecordTimeline turns into the frame's
        // time for pointer events.
        out.push_back(ev.event);
        // A timed event happened at its own moment inside the frame.
        if (ev.time >= 0) out.back().time = Time::timeAsDouble() - (Time::unscaledTimeAsDouble() - ev.time);
        if (ev.keyTap) pendingKeyUps.push_back(ev.event.key);
        ++next;
    }
}

}  // namespace zv
