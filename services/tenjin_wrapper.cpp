#include "services/tenjin_wrapper.h"

#include "engine/core/build_settings.h"
#include "engine/core/registry.h"
#include "sdk/attribution/attribution_client.h"

namespace zv {

namespace {
const Registration<TenjinWrapper> registration("TenjinWrapper", [](TypeBuilder<TenjinWrapper>& t) {
    t.Method("TenjinConnect", &TenjinWrapper::TenjinConnect);
});
}  // namespace

void TenjinWrapper::Start() { TenjinConnect(); }

void TenjinWrapper::OnApplicationPause(bool pauseStatus) {
    if (!pauseStatus) TenjinConnect();
}

void TenjinWrapper::TenjinConnect() {
    attribution::AttributionClient::GetInstance(BuildSettings::String("attribution.apiKey")).Connect();
}

}  // namespace zv
