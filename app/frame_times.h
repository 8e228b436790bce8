#pragma once
// A list of frame durations for the headless runner to replay, so that a
// test plays a run at the uneven frame times of a window or a browser.
// One duration in seconds a line; blank lines and lines starting with #
// are skipped. The list repeats when the run is longer.

#include <string>
#include <vector>

namespace zv {

// Parses the text of such a list; false with "file:line: what is wrong".
bool ParseFrameTimes(const std::string& text, const std::string& file, std::vector<float>& out, std::string& error);
bool LoadFrameTimes(const std::string& path, std::vector<float>& out, std::string& error);

}  // namespace zv
