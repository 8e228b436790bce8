// The desktop's fetches: each on a thread of the client's own, blocking in
// the request; the destructor cancels it and waits.

#include "sdk/net/http_client.h"
#include "sdk/remoteconfig/remote_config_client.h"

namespace zv {

RemoteConfigClient::~RemoteConfigClient() {
    cancel = true;
    if (fetchThread.joinable()) fetchThread.join();
}

void RemoteConfigClient::BeginFetch(TaskSource<Unit> source) {
    std::thread finished;
    {
        std::lock_guard lock(stateMutex);
        finished = std::move(fetchThread);
        fetchThread = std::thread([this, source]() mutable {
            if (!EndpointRefused(source)) FinishFetch(source, HttpSend(FetchRequest()));
        });
    }
    if (finished.joinable()) finished.join();  // it has already completed its task
}

}  // namespace zv
