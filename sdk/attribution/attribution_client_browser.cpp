// The browser's pings: each round of connects is kept, then the kept pings
// are sent one after another from the event loop until one is not accepted.

#include <emscripten.h>

#include "engine/base/build_settings.h"
#include "sdk/attribution/attribution_client.h"
#include "sdk/net/http_fetch.h"

namespace zv::attribution {

AttributionClient::~AttributionClient() {
    stopping = true;
    cancel = true;
    call.reset();  // a ping in flight stays kept
    // Connects not yet taken up are kept for the next launch.
    if (!pending.empty()) store.Add(ToStore(pending));
}

void AttributionClient::StartSending() {
    if (stopping || busy || pending.empty()) return;
    busy = true;
    sending.swap(pending);
    // Kept before the first attempt: a closed tab during the request loses nothing.
    store.Add(ToStore(sending));
    SendNext();
}

bool AttributionClient::WaitIdle(std::chrono::milliseconds) { return pending.empty() && !busy; }

void AttributionClient::SendNext() {
    const std::string endpoint = BuildSettings::String("attribution.endpoint");
    if (store.Pings().empty() || cancel || !UsableEndpoint(endpoint)) {
        FinishRound();
        return;
    }
    call = HttpFetch::Start(PingRequest(endpoint, store.Pings().front()), [this, endpoint](HttpResponse response) {
        if (!Accepted(endpoint, response)) {
            FinishRound();
            return;
        }
        store.RemoveFirst();
        SendNext();
    });
}

void AttributionClient::FinishRound() {
    ReportRound(BuildSettings::String("attribution.endpoint"));
    sending.clear();  // their work ends once the outcome is logged
    busy = false;
    // Connects made during the round go in a round of their own.
    if (!pending.empty()) {
        emscripten_async_call([](void* self) { static_cast<AttributionClient*>(self)->StartSending(); }, this, 0);
    }
}

}  // namespace zv::attribution
