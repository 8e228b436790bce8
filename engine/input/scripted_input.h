#pragma once
// Replays a recorded script of input events, for headless runs and tests.
// One JSON object per line, timed by frame or by seconds since the start:
//   {"frame": 10, "event": "down", "x": 270, "y": 400}
//   {"time": 1.5, "event": "move", "x": 270, "y": 100}
//   {"frame": 40, "event": "up", "x": 270, "y": 100}
//   {"frame": 45, "event": "down", "x": 9, "y": 9, "touch": false}  (the mouse alone, no touch)
//   {"frame": 50, "event": "key", "key": "G"}        (down this frame, up the next)
//   {"frame": 60, "event": "pause"} / "resume" / "quit"
// Blank lines and lines starting with // or # are skipped. Events must be
// in time order.

#include <string>
#include <vector>

#include "engine/input/input_system.h"

namespace zv {

struct ScriptedEvent {
    long frame = -1;   // or
    double time = -1;  // seconds of unscaled time
    InputEvent event;
    bool keyTap = false;
};

class ScriptedInput : public InputSource {
public:
    // Parses a script; false with "file:line: what is wrong" on error.
    static bool Parse(const std::string& text, const std::string& file, std::vector<ScriptedEvent>& out,
                      std::string& error);
    static bool Load(const std::string& path, std::vector<ScriptedEvent>& out, std::string& error);

    explicit ScriptedInput(std::vector<ScriptedEvent> events) : events(std::move(events)) {}
    void Poll(std::vector<InputEvent>& out) override;
    bool Finished() const { return next >= events.size() && pendingKeyUps.empty(); }

private:
    std::vector<ScriptedEvent> events;
    size_t next = 0;
    std::vector<KeyCode> pendingKeyUps;
};

}  // namespace zv
