/*
 * Reads frame durations from text into floats. Loading a file fetches its text and passes it to
 * the parser, with the path as the name shown in messages. The caller's list is replaced only when
 * the whole text was good.
 */
#include "app/frame_times.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/base/json_reader.h"

namespace zv {

namespace {
// Longer than this is no frame but a stall; the engine counts at most
// 0.1 s of one anyway.
constexpr double kLongestFrame = 1.0;
}  // namespace

bool ParseFrameTimes(const std::string& text, const std::string& file, std::vector<float>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    std::vector<float> times;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Skipped lines count too, so the number in a message matches the file.
        ++lineNo;
        // Trimming \r lets files with Windows line ends pass.
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        const size_t end = line.find_last_not_of(" \t\r");
        const std::string value = line.substr(start, end - start + 1);
        char* stop = nullptr;
        const double t = std::strtod(value.c_str(), &stop);
        // The whole trimmed value must be a number: "0.016 s" stops strtod at the blank and is
        // refused.
        if (*stop != '\0' || !std::isfinite(t) || !(t > 0) || t > kLongestFrame) {
            error = file + ":" + std::to_string(lineNo) + ": a frame time is seconds above 0 and at most 1, not '" +
                    value + "'";
            return false;
        }
        times.push_back(float(t));
    }
    // A text of nothing but comments and blank lines is an error, not an empty list.
    if (times.empty()) {
        error = file + ": no frame times in it";
        return false;
    }
    out = std::move(times);
    return true;
}

bool LoadFrameTimes(const std::string& path, std::vector<float>& out, std::string& error) {
    std::string text;
    return JsonReader::ReadFile(path, text, error) && ParseFrameTimes(text, path, out, error);
}

}  // namespace zv
