/*
 * Start() and each resume go through TenjinConnect(), which asks for the client by the configured
 * key on each call, so the component keeps no state of its own.
 */
#include "services/tenjin_wrapper.h"

#include "engine/core/build_settings.h"
#include "engine/core/registry.h"
#include "sdk/attribution/attribution_client.h"
#include "services/register_types.h"

namespace zv {

void RegisterTenjinWrapperType() {
    RegisterType<TenjinWrapper>("TenjinWrapper", [](TypeBuilder<TenjinWrapper>& t) {
        t.Method("TenjinConnect", &TenjinWrapper::TenjinConnect);
    });
}

void TenjinWrapper::Start() { TenjinConnect(); }

void TenjinWrapper::OnApplicationPause(bool pauseStatus) {
    // Going into a pause is ignored; only a resume connects again.
    if (!pauseStatus) TenjinConnect();
}

void TenjinWrapper::TenjinConnect() {
    attribution::AttributionClient::GetInstance(BuildSettings::String("attribution.apiKey")).Connect();
}

}  // namespace zv
