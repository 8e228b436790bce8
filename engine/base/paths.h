#pragma once
// Where content is read from and where the player's data is kept.

#include <string>

namespace zv {

class Paths {
public:
    // The content folder (scenes, prefabs, settings, sounds).
    static std::string AssetsDir();
    static void SetAssetsDir(std::string dir);

    // The user data folder; created on first use. Defaults to
    // $XDG_DATA_HOME/zolvey, else ~/.local/share/zolvey.
    static std::string DataDir();
    static void SetDataDir(std::string dir);
    // "" when there is none: no absolute HOME or XDG_DATA_HOME. Callers
    // stop with NoDataDirReason() rather than write to the working folder.
    static std::string DefaultDataDir();
    static std::string NoDataDirReason();

    // A path inside the assets or data folder. All of these may be called from
    // worker threads, so they return copies taken under the lock.
    static std::string Asset(const std::string& relative);
    static std::string Data(const std::string& relative);
};

}  // namespace zv
