/*
 * Turns the program's arguments into an Options value in one pass from left to right. A flag is
 * either a plain switch or takes the next argument as its value, and the first bad one ends the
 * parse with a message. The result is gathered in a local copy and handed over only at the end, so
 * a failed parse leaves the caller's options as they were.
 */
#include "app/command_line.h"

#include <charconv>

namespace zv {

namespace {

// Accepts the text only if the number uses all of it: "12" passes, while "12x", " 12" and an empty
// text do not. The type of out sets the range: a value too large for it fails, and so does a minus
// sign when the type is unsigned, as the seed's is.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" as the
// height, which ParseNumber refuses. w and h may already be overwritten when this returns false,
// so the caller must drop them then.
bool ParseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 && w <= 8192 &&
           h <= 8192;
}

}  // namespace

// The defaults named in this text, such as 540x960 and seed 1, are typed by hand and repeat those
// in Options; change both together.
std::string Usage() {
    return "Usage: zolvey [analytics] [options]\n"
           "\n"
           "Plays Zolvey in a window, or headless for tests and benchmarks.\n"
           "\n"
           "  analytics          list the analytics events waiting to be sent, then exit\n"
           "                     (its own options: --limit N, --json, --data-dir DIR)\n"
           "\n"
           "Options:\n"
           "  --headless         run without a window, with a fixed frame time of 1/60 s\n"
           "  --scene NAME       run this scene instead of the scene list\n"
           "  --list NAME        which scene list of assets/build.json to play: road (the\n"
           "                     default), levels, example or sandbox\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after S seconds of game time (paused time counts)\n"
           "  --input FILE       replay an input script (one JSON event per line)\n"
           "  --frame-times FILE with --headless: replay these frame durations (seconds, one a\n"
           "                     line, repeated), in place of the fixed 1/60 s\n"
           "  --seed N           seed of the random numbers (default: 1)\n"
           "  --data-dir DIR     where stored settings and service data live\n"
           "                     (default: $XDG_DATA_HOME/zolvey or ~/.local/share/zolvey)\n"
           "  --assets DIR       the content folder (default: $ZOLVEY_ASSETS, else found\n"
           "                     beside the program)\n"
           "  --log FILE         also append the log to FILE (it always goes to standard output)\n"
           "  --size WxH         window or screen size in pixels (default: 540x960)\n"
           "  --screenshot FILE  save the last frame as a PNG (with --frames or --seconds)\n"
           "  --autoplay         a built-in player bot plays the road game\n"
           "  --fps              show the frame time and frame rate in the top-left corner\n"
           "  --timings          log how long each phase of the launch took, up to the first frame\n"
           "  --version          print the version and the commit it was built from\n"
           "  --help             show this text\n"
           "\n"
           "Environment: ZOLVEY_ASSETS, the content folder when --assets is not given;\n"
           "XDG_DATA_HOME (an absolute path; a relative one is ignored) and HOME, for the\n"
           "data folder.\n";
}

bool ParseCommandLine(int argc, char** argv, Options& out, std::string& error) {
    // Flags that are not given keep the defaults of Options, and a repeated value flag replaces
    // the earlier value.
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read it as a flag: "--scene --fps" asks for a scene named "--fps". If the flag comes
        // last, it sets the error and the caller must return at once.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = flag + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (flag == "--help" || flag == "-h") {
            // Help and version do not stop the parse, so a bad argument after them still fails the
            // whole command line.
            o.help = true;
        } else if (flag == "--version") {
            o.version = true;
        } else if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--autoplay") {
            o.autoplay = true;
        } else if (flag == "--fps") {
            o.fps = true;
        } else if (flag == "--timings") {
            o.timings = true;
        } else if (flag == "--scene") {
            // Names and paths are stored as given; whether they exist is not checked during the
            // parse.
            if (!value(o.scene)) return false;
        } else if (flag == "--list") {
            if (!value(o.list)) return false;
        } else if (flag == "--frames") {
            if (!value(v)) return false;
            // Refusing values below 1 keeps the default of -1 free to mean that there is no frame
            // limit.
            if (!ParseNumber(v, o.frames) || o.frames < 1)
                return error = "--frames needs a whole number of 1 or more, not '" + v + "'", false;
        } else if (flag == "--seconds") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.seconds = std::strtod(v.c_str(), &end);
            // strtod stops at the first character it cannot use, so *end must be the closing null;
            // an empty text ends there too and needs its own check. The comparison is negated so
            // that NaN, which is not above 0, is refused as well.
            if (v.empty() || *end != '\0' || !(o.seconds > 0))
                return error = "--seconds needs a number above 0, not '" + v + "'", false;
        } else if (flag == "--input") {
            if (!value(o.input)) return false;
        } else if (flag == "--frame-times") {
            if (!value(o.frameTimes)) return false;
        } else if (flag == "--seed") {
            if (!value(v)) return false;
            if (!ParseNumber(v, o.seed))
                return error = "--seed needs a whole number of 0 or more, not '" + v + "'", false;
        } else if (flag == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (flag == "--assets") {
            if (!value(o.assetsDir)) return false;
        } else if (flag == "--log") {
            if (!value(o.logFile)) return false;
        } else if (flag == "--size") {
            if (!value(v)) return false;
            if (!ParseSize(v, o.width, o.height))
                return error = "--size needs WxH between 64 and 8192, not '" + v + "'", false;
        } else if (flag == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else {
            // Words that are not flags land here too, since nothing is taken by position.
            error = "unknown option '" + flag + "'";
            return false;
        }
    }
    // Checked after the loop because the two flags may come in either order.
    if (!o.frameTimes.empty() && !o.headless) {
        return error = "--frame-times replays frame times headless: add --headless (a window keeps its own)", false;
    }
    out = o;
    return true;
}

}  // namespace zv
