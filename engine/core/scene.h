#pragma once
// Scenes and the scene list: load by name or build index, in the
// background with activation held back, reload the active scene.

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zv {

class Engine;

struct Scene {
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return !name.empty(); }
};

// A background scene load. progress() stops at 0.9 while activation is held
// back; isDone() turns true once the scene has replaced the loaded ones.
class AsyncOperation {
public:
    float progress() const { return progressValue; }
    bool isDone() const { return done; }
    bool allowSceneActivation = true;
    // Set when the scene could not be loaded; the old scene stays.
    bool failed() const { return failedFlag; }

private:
    friend class SceneManagerState;
    std::string sceneName;
    nlohmann::json document;                           // written by the worker until parsed is ready
    std::future<std::pair<bool, std::string>> parsed;  // ok, error; destroyed first, waiting for the worker
    float progressValue = 0;
    bool done = false;
    bool failedFlag = false;
};

class SceneManagerState {
public:
    // Reads assets/build.json and picks one of its scene lists.
    bool LoadBuildList(const std::string& path, const std::string& listName, std::string& error);
    void SetBuildList(std::vector<std::string> names) { buildList = std::move(names); }
    const std::vector<std::string>& BuildList() const { return buildList; }

    const Scene& Active() const { return active; }
    const nlohmann::json& Settings() const { return settings; }

    // Loads and activates at once; false with the reason if it cannot.
    bool LoadNow(Engine& engine, const std::string& name, std::string& error);
    bool LoadNowFromJson(Engine& engine, const std::string& name, const nlohmann::json& doc, std::string& error);
    // Loads at the start of the next frame.
    void Request(const std::string& name);
    std::shared_ptr<AsyncOperation> RequestAsync(const std::string& name);
    void ApplyPending(Engine& engine);

    int IndexOf(const std::string& name) const;
    std::string PathOf(const std::string& name) const;

private:
    bool Activate(Engine& engine, const std::string& name, const nlohmann::json& doc, std::string& error);

    std::vector<std::string> buildList;
    Scene active;
    nlohmann::json settings = nlohmann::json::object();
    std::optional<std::string> pendingName;
    std::shared_ptr<AsyncOperation> pendingAsync;
};

class SceneManager {
public:
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene GetActiveScene();
    static int sceneCountInBuildSettings();
};

}  // namespace zv
