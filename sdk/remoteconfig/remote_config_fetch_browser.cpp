// The browser's fetches: started at once and finished from the event loop;
// the destructor cancels one in flight, which finishes its task as cancelled.

#include "sdk/net/http_fetch.h"
#include "sdk/remoteconfig/remote_config_client.h"

namespace zv {

RemoteConfigClient::~RemoteConfigClient() {
    cancel = true;
    if (fetchCall) fetchCall->Cancel();
}

void RemoteConfigClient::BeginFetch(TaskSource<Unit> source) {
    if (EndpointRefused(source)) return;
    fetchCall = HttpFetch::Start(FetchRequest(),
                                 [this, source](HttpResponse response) mutable { FinishFetch(source, response); });
}

}  // namespace zv
