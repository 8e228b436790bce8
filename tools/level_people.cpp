// Plays the level game headless with simulated people (and the built-in
// bot) for a row of seeds and prints what they reached: the run through the
// levels from the start scene within a time budget, and each level played
// alone, with attempts and seconds per level.
//
//   level_people ASSETS_DIR [--seeds N] [--budget SECONDS] [--level-budget SECONDS]
//                [--habit lean|hold|bot] [--only LevelK] [--check 1] [--fps N]
//
// With --check 1 only the runs from the start scene are played, and the
// exit status says whether each player met the curve's target (see
// MeetsTarget).
// The output is a markdown table; a run with the same arguments prints the
// same table.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/level_bot.h"
#include "engine/base/paths.h"
#include "engine/base/random.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "level_person.h"
#include "levels/ingamemanager.h"
#include "levels/player.h"
#include "levels/register_types.h"
#include "scenery/register_types.h"

namespace zv {
namespace {

struct Options {
    std::string assets;
    int seeds = 10;
    double budget = 0;         // campaign seconds; 0: by habit (300 lean, 120 hold, 300 bot)
    double levelBudget = 120;  // one level alone
    std::vector<std::string> habits = {"lean", "hold", "bot"};
    std::string only;
    int fps = 60;        // frames a second of the played runs
    bool check = false;  // only the runs from the start scene, held to the targets below
};

struct Played {
    std::vector<LevelPersonLevel> levels;
};

// The bot keeps no levels of its own: they are read from the scenes it passes
// through and the complete panel.
class BotWatch : public InputSource {
public:
    explicit BotWatch(uint64_t seed) : bot(seed) {}
    void Poll(std::vector<InputEvent>& out) override {
        now += Time::deltaTime();
        const std::string scene = SceneManager::GetActiveScene().name;
        if (scene != last) {
            levels.push_back({scene, 1, 0, false, false});
            last = scene;
            start = now;
        }
        LevelPersonLevel& l = levels.back();
        if (Player::instance && Player::instance->isFinishLineTouch) l.finishTouched = true;
        Ingamemanager* hud = Ingamemanager::instance;
        if (!l.completed && hud && hud->levelCompletePanel && hud->levelCompletePanel->activeInHierarchy()) {
            l.completed = true;
            l.seconds = now - start;
        }
        bot.Poll(out);
    }
    std::vector<LevelPersonLevel> levels;

private:
    LevelBot bot;
    std::string last;
    double now = 0, start = 0;
};

Played Play(const Options& o, const std::string& habit, uint64_t seed, const std::string& first, double seconds) {
    const auto dir = std::filesystem::temp_directory_path() / ("zolvey-level-people-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    Paths::SetDataDir(dir.string());
    PlayerPrefs::Close();
    Random::InitState(seed);
    Played result;
    {
        Engine engine;
        LevelPerson* person = nullptr;
        BotWatch* watch = nullptr;
        if (habit == "bot") {
            auto w = std::make_unique<BotWatch>(seed);
            watch = w.get();
            engine.GetOrAddSystem<InputSystem>().AddSource(std::move(w));
        } else {
            auto p =
                std::make_unique<LevelPerson>(habit == "lean" ? LevelHabit::LeanRight : LevelHabit::DragOnceHold, seed);
            person = p.get();
            engine.GetOrAddSystem<InputSystem>().AddSource(std::move(p));
        }
        std::string error;
        if (!engine.Scenes().LoadBuildList(Paths::Asset("build.json"), "levels", error) ||
            !engine.Scenes().LoadNow(engine, first, error)) {
            std::fprintf(stderr, "level_people: %s\n", error.c_str());
            std::exit(1);
        }
        const int frames = int(seconds * o.fps);
        for (int i = 0; i < frames; ++i) engine.Frame(1.0f / float(o.fps));
        result.levels = person ? person->Levels() : watch->levels;
    }
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
    // The start scene is not a level.
    result.levels.erase(std::remove_if(result.levels.begin(), result.levels.end(),
                                       [](const LevelPersonLevel& l) {
                                           return l.scene.rfind("Level", 0) != 0 || l.scene == "LevelMenu";
                                       }),
                        result.levels.end());
    return result;
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Cell(double v, const char* format) {
    if (v < 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// The curve's targets: a player who keeps the character leaning right clears
// every level within 300 s on at least 8 seeds in 10; one who drags once
// and holds clears at most three levels in 120 s on at least 8 in 10; the
// bot clears every level on every seed.
bool MeetsTarget(const std::string& habit, const std::vector<int>& cleared, int levels) {
    const int seeds = int(cleared.size());
    auto count = [&](auto pred) { return int(std::count_if(cleared.begin(), cleared.end(), pred)); };
    bool met = true;
    if (habit == "lean") met = count([&](int n) { return n >= levels; }) * 10 >= seeds * 8;
    if (habit == "hold") met = count([](int n) { return n <= 3; }) * 10 >= seeds * 8;
    if (habit == "bot") met = count([&](int n) { return n >= levels; }) == seeds;
    if (!met) std::fprintf(stderr, "level_people: the %s player misses its target\n", habit.c_str());
    return met;
}

int Run(const Options& o) {
    std::vector<std::string> names;
    {
        Engine engine;
        std::string error;
        if (!engine.Scenes().LoadBuildList(Paths::Asset("build.json"), "levels", error)) {
            std::fprintf(stderr, "level_people: %s\n", error.c_str());
            return 1;
        }
        for (const std::string& n : engine.Scenes().BuildList())
            if (n != "LevelMenu" && (o.only.empty() || n == o.only)) names.push_back(n);
    }
    bool ok = true;
    std::printf(
        "## From the start scene\n\n| player | budget s | levels cleared per seed | seeds clearing all | "
        "finish touched in every clear |\n|---|---|---|---|---|\n");
    std::map<std::string, std::vector<int>> cleared;
    for (const std::string& habit : o.habits) {
        const double budget = o.budget > 0 ? o.budget : habit == "hold" ? 120 : 300;
        std::string row;
        int all = 0;
        bool touched = true;
        for (int seed = 1; seed <= o.seeds; ++seed) {
            const Played p = Play(o, habit, uint64_t(seed), "LevelMenu", budget);
            std::vector<std::string> distinct;
            for (const auto& l : p.levels) {
                if (!l.completed) continue;
                if (std::find(distinct.begin(), distinct.end(), l.scene) == distinct.end()) distinct.push_back(l.scene);
                if (!l.finishTouched)
                    std::fprintf(stderr, "level_people: %s seed %d completed %s without touching the finish line\n",
                                 habit.c_str(), seed, l.scene.c_str());
                touched = touched && l.finishTouched;
            }
            const int n = int(distinct.size());
            cleared[habit].push_back(n);
            all += n >= int(names.size());
            row += (seed > 1 ? " " : "") + std::to_string(n);
        }
        std::printf("| %s | %.0f | %s | %d of %d | %s |\n", habit.c_str(), budget, row.c_str(), all, o.seeds,
                    touched ? "yes" : "NO");
        ok = ok && touched;
        if (o.check) ok = ok && MeetsTarget(habit, cleared[habit], int(names.size()));
    }
    if (o.check) return ok ? 0 : 3;
    std::printf("\n## Each level alone (%.0f s a try, medians over the seeds that cleared it)\n\n| level |",
                o.levelBudget);
    for (const std::string& habit : o.habits)
        std::printf(" %s cleared | %s attempts | %s seconds |", habit.c_str(), habit.c_str(), habit.c_str());
    std::printf("\n|---|");
    for (size_t i = 0; i < o.habits.size(); ++i) std::printf("---|---|---|");
    std::printf("\n");
    for (const std::string& name : names) {
        std::printf("| %s |", name.c_str());
        for (const std::string& habit : o.habits) {
            std::vector<double> attempts, seconds;
            for (int seed = 1; seed <= o.seeds; ++seed) {
                const Played p = Play(o, habit, uint64_t(seed), name, o.levelBudget);
                if (p.levels.empty() || !p.levels.front().completed) continue;
                attempts.push_back(p.levels.front().attempts);
                seconds.push_back(p.levels.front().seconds);
                ok = ok && p.levels.front().finishTouched;
            }
            std::printf(" %zu/%d | %s | %s |", attempts.size(), o.seeds, Cell(Median(attempts), "%.1f").c_str(),
                        Cell(Median(seconds), "%.1f").c_str());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return ok ? 0 : 2;
}

}  // namespace
}  // namespace zv

int main(int argc, char** argv) {
    zv::Options o;
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: level_people ASSETS_DIR [--seeds N] [--budget S] [--level-budget S] "
                     "[--habit lean|hold|bot] [--only LevelK] [--check 1] [--fps N]\n");
        return 1;
    }
    o.assets = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--seeds")
            o.seeds = std::atoi(value.c_str());
        else if (flag == "--budget")
            o.budget = std::atof(value.c_str());
        else if (flag == "--level-budget")
            o.levelBudget = std::atof(value.c_str());
        else if (flag == "--habit")
            o.habits = {value};
        else if (flag == "--only")
            o.only = value;
        else if (flag == "--fps")
            o.fps = std::max(10, std::atoi(value.c_str()));
        else if (flag == "--check")
            o.check = value == "1";
        else {
            std::fprintf(stderr, "level_people: unknown flag %s\n", flag.c_str());
            return 1;
        }
    }
    zv::RegisterLevelsTypes();
    zv::RegisterSceneryTypes();
    zv::Paths::SetAssetsDir(o.assets);
    return zv::Run(o);
}
