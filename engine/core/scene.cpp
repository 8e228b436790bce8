/*
 * Loads scenes and records which one is active. Requests by name or build index are only noted
 * down, and ApplyPending carries them out later; LoadNow works at once. Once a document has been
 * read, each route goes through Activate, which builds the new scene apart before unloading the
 * old one, so a scene that cannot be built leaves the old one in place. A background load reads
 * its file ahead and can then be held until activation is allowed.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/base/background_launch.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/core/scene_loader.h"

namespace zv {

// The name goes into a path under scenes/. Unlike prefab names, a single dot is refused too, so
// "level.1" fails and "level-1" passes.
static bool ValidSceneName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.find("..") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ' ';
    });
}

bool SceneManagerState::LoadBuildList(const std::string& path, const std::string& listName, std::string& error) {
    nlohmann::json doc;
    if (!SceneLoader::ReadJsonFile(path, doc, error)) return false;
    if (!doc.is_object() || !doc.contains("lists") || !doc["lists"].is_object()) {
        error = path + ": expected an object with \"lists\"";
        return false;
    }
    if (!doc["lists"].contains(listName)) {
        error = path + ": no scene list named '" + listName + "'";
        return false;
    }
    const auto& list = doc["lists"][listName];
    std::vector<std::string> names;
    if (!list.is_array()) {
        error = path + ": list '" + listName + "' is not a list of scene names";
        return false;
    }
    for (auto& n : list) {
        if (!n.is_string() || !ValidSceneName(n.get<std::string>())) {
            error = path + ": list '" + listName + "' holds an entry that is not a scene name";
            return false;
        }
        names.push_back(n.get<std::string>());
    }
    // Replaced only after the whole list has been checked, so a bad entry leaves the earlier list
    // in force.
    buildList = std::move(names);
    return true;
}

// Gives -1 for a scene outside the list, which can still be loaded by name; for a name listed
// twice, the first place counts.
int SceneManagerState::IndexOf(const std::string& name) const {
    auto it = std::find(buildList.begin(), buildList.end(), name);
    return it == buildList.end() ? -1 : int(it - buildList.begin());
}

std::string SceneManagerState::PathOf(const std::string& name) const {
    return Paths::Asset("scenes/" + name + ".json");
}

bool SceneManagerState::Activate(Engine& engine, const std::string& name, const nlohmann::json& doc,
                                 std::string& error) {
    SceneLoader::Staged staged;
    // The step that can refuse the scene comes before anything of the old scene is touched.
    if (!SceneLoader::BuildScene(doc, PathOf(name), staged, error)) return false;
    // A scene without settings gets an empty object, so those of the last scene do not carry over.
    nlohmann::json newSettings = doc.contains("settings") ? doc["settings"] : nlohmann::json::object();
    engine.UnloadActiveScene();
    // The settings and the active scene are in place, and the systems have been given the
    // settings, before the new objects are adopted.
    settings = newSettings;
    active = {name, IndexOf(name)};
    EngineInternal::BeginNewScene(engine);
    for (auto& s : engine.Systems()) {
        // A refusal is logged and the load goes on, since the old scene is already gone.
        if (std::string e; !s->ApplySceneSettings(settings, e)) {
            Debug::LogError(PathOf(name) + ": settings: " + e);
        }
    }
    EngineInternal::AdoptIntoActiveScene(engine, std::move(staged));
    for (auto& s : engine.Systems()) s->SceneLoaded();
    return true;
}

bool SceneManagerState::LoadNowFromJson(Engine& engine, const std::string& name, const nlohmann::json& doc,
                                        std::string& error) {
    return Activate(engine, name, doc, error);
}

bool SceneManagerState::LoadNow(Engine& engine, const std::string& name, std::string& error) {
    if (!ValidSceneName(name)) {
        error = "'" + name + "' is not a scene name";
        return false;
    }
    nlohmann::json doc;
    if (!SceneLoader::ReadJsonFile(PathOf(name), doc, error)) return false;
    return Activate(engine, name, doc, error);
}

// A later request replaces an earlier one, and the name is checked only when ApplyPending loads
// it.
void SceneManagerState::Request(const std::string& name) { pendingName = name; }

std::shared_ptr<AsyncOperation> SceneManagerState::RequestAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    // A bad name returns an operation that is already done and failed; it never becomes pending,
    // so a load already waiting stays.
    if (!ValidSceneName(name)) {
        Debug::LogError("LoadSceneAsync: '" + name + "' is not a scene name");
        op->failedFlag = true;
        op->done = true;
        return op;
    }
    std::string path = PathOf(name);
    // The task takes a plain pointer because the operation owns the future: a shared pointer held
    // by the task could keep the operation alive through itself.
    AsyncOperation* raw = op.get();
    // Reading and parsing run on a worker (or, with no threads, when the
    // next frame asks for them); building and waking the objects happen on
    // the main thread at activation.
    op->parsed = std::async(kBackgroundLaunch, [raw, path] {
        std::string error;
        bool ok = SceneLoader::ReadJsonFile(path, raw->document, error);
        return std::make_pair(ok, error);
    });
    pendingAsync = op;
    return op;
}

void SceneManagerState::ApplyPending(Engine& engine) {
    if (pendingName) {
        // The name is copied and both requests cleared before loading, so that a request made
        // during the load is kept for the next call. A direct request also drops a waiting
        // background load.
        std::string name = *pendingName;
        pendingName.reset();
        pendingAsync.reset();
        std::string error;
        if (!LoadNow(engine, name, error)) Debug::LogError("LoadScene: " + error);
        return;
    }
    if (!pendingAsync) return;
    auto op = pendingAsync;
    // get() empties the future, so this block runs once per load. While activation is held back,
    // later frames skip it and go on to the flag below.
    if (op->parsed.valid()) {
        // Waiting here keeps headless runs repeatable: the load is always
        // read by the frame after it was asked for.
        auto [ok, error] = op->parsed.get();
        if (!ok) {
            Debug::LogError("LoadSceneAsync: " + error);
            op->failedFlag = true;
            op->done = true;
            pendingAsync.reset();
            return;
        }
        op->progressValue = 0.9f;
    }
    if (!op->allowSceneActivation) return;
    // Cleared before Activate, so that a load requested during activation is not wiped out; op
    // keeps the operation alive.
    pendingAsync.reset();
    std::string error;
    if (!Activate(engine, op->sceneName, op->document, error)) {
        Debug::LogError("LoadSceneAsync: " + error);
        op->failedFlag = true;
    }
    // A failed activation also ends as done with progress 1, so whoever waits on isDone() must ask
    // failed() as well.
    op->progressValue = 1;
    op->done = true;
}

void SceneManager::LoadScene(const std::string& name) { Engine::Get().Scenes().Request(name); }

// With three scenes in the list, 0 to 2 load, while 3 or -1 is logged and nothing is requested.
void SceneManager::LoadScene(int buildIndex) {
    auto& list = Engine::Get().Scenes().BuildList();
    if (buildIndex < 0 || size_t(buildIndex) >= list.size()) {
        Debug::LogError("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    LoadScene(list[size_t(buildIndex)]);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return Engine::Get().Scenes().RequestAsync(name);
}

Scene SceneManager::GetActiveScene() { return Engine::Get().Scenes().Active(); }

int SceneManager::sceneCountInBuildSettings() { return int(Engine::Get().Scenes().BuildList().size()); }

}  // namespace zv
