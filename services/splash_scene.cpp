/*
 * Drives the start-up scene with a coroutine and a per-frame update that share `_nowprocess` and
 * `async`. While `async` is empty, the coroutine sets the percentage and Update only draws it.
 * Once the coroutine has stored the load, Update raises the bar one percent a frame and releases
 * the scene at 100.
 */
#include "services/splash_scene.h"

#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "services/ads_manager.h"
#include "services/firebase_stat.h"

namespace zv {

void RegisterSplashSceneType() {
    RegisterType<SplashScene>("SplashScene",
                              [](TypeBuilder<SplashScene>& t) { t.Field("processBar", &SplashScene::processBar); });
}

namespace {

constexpr int32_t kMaxWaits = 20;
constexpr float kWaitSeconds = 0.5f;
constexpr const char* kRoadScene = "Tandrel";

bool ConfigurationEnded() {
    FirebaseStat* stat = FirebaseStat::Instance();
    return stat && stat->firebaseInitialized.load();
}

}  // namespace

uint32_t SplashScene::TargetPercent(float progress) {
    if (progress >= 0.9f) return 100;
    // Written as a negation so that NaN also gives 0 instead of reaching the cast.
    if (!(progress > 0)) return 0;
    return uint32_t(progress * 100);
}

void SplashScene::Start() {
    _nowprocess = 0;
    if (FirebaseStat* stat = FirebaseStat::Instance()) stat->MyStart();
    StartCoroutine(LoadScene());
}

void SplashScene::Update() {
    if (!async) {
        ShowBar();
        return;
    }
    uint32_t target = TargetPercent(async->progress());
    // Starting from 10, the bar needs at least 90 frames to fill, however fast the load is.
    if (_nowprocess < target) _nowprocess++;
    ShowBar();
    if (_nowprocess == 100) async->allowSceneActivation = true;
}

void SplashScene::ShowBar() {
    if (processBar) processBar->SetFillAmount(float(_nowprocess) / 100.0f);
}

Routine SplashScene::LoadScene() {
    int32_t count = 0;
    // The flag is tested at once, then after each wait but the last.
    for (;;) {
        if (ConfigurationEnded()) break;
        count++;
        // Twenty waits move the bar from 0 to 10; the seventh, for example, shows 3.
        _nowprocess = uint32_t(count / 2);
        co_await WaitForSeconds{kWaitSeconds};
        if (count >= kMaxWaits) break;
    }
    if (FirebaseStat* stat = FirebaseStat::Instance()) {
        // The count reaches kMaxWaits only on a timeout: a flag seen after the 19th wait leaves it
        // at 19, a success.
        stat->LogSimpleEvent(count >= kMaxWaits ? FirebaseStat::EVENT_NS_CONFIG_FAILED
                                                : FirebaseStat::EVENT_NS_CONFIG_SUCCESS);
    }
    _nowprocess = 10;
    if (AdsManager* ads = AdsManager::Instance()) ads->Init();
    _nowprocess = 10;

    async = SceneManager::LoadSceneAsync(kRoadScene);
    async->allowSceneActivation = false;
    // A named awaiter: g++ 12 destroys a temporary one twice when the
    // routine is destroyed while waiting on it.
    auto load = async;
    WaitUntil loaded{[load] { return load->isDone(); }};
    co_await loaded;
}

}  // namespace zv
