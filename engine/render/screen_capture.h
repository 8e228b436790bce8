#pragma once
// Screenshots of the screen as PNG files, taken at the end of the frame in
// which they are asked for (after the user interface is drawn).
//
// A bare file name is written to the screenshots folder of the user data
// folder (Paths::Data("screenshots")); a relative path with folders is taken
// below that folder as well, an absolute path as it is. superSize scales the
// picture: 1 is the screen's own resolution, 5 five times as large each way
// (the scene is drawn again at that size). Without a display (headless runs
// without --screenshot) nothing is saved and a warning says so.

#include <string>

namespace zv {

class ScreenCapture {
public:
    // False when nothing can be saved (no file name, or no display in this
    // run): then it says why in the log.
    static bool CaptureScreenshot(const std::string& filename, int superSize = 1);
    // Where a file name given to CaptureScreenshot is written.
    static std::string ResolvePath(const std::string& filename);
};

}  // namespace zv
