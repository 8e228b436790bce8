/*
 * Both lifecycle hooks lead to TenjinConnect, which is also registered as a method for calls by
 * name and reads the key from the build settings each time.
 */
#include "services/tenjin_wrapper.h"

#include "engine/base/build_settings.h"
#include "engine/core/registry.h"
#include "sdk/attribution/attribution_client.h"

namespace zv {

void RegisterTenjinWrapperType() {
    RegisterType<TenjinWrapper>("TenjinWrapper", [](TypeBuilder<TenjinWrapper>& t) {
        t.Method("TenjinConnect", &TenjinWrapper::TenjinConnect);
    });
}

void TenjinWrapper::Start() { TenjinConnect(); }

void TenjinWrapper::OnApplicationPause(bool pauseStatus) {
    // False means the app is resuming.
    if (!pauseStatus) TenjinConnect();
}

void TenjinWrapper::TenjinConnect() {
    attribution::AttributionClient::GetInstance(BuildSettings::String("attribution.apiKey")).Connect();
}

}  // namespace zv
