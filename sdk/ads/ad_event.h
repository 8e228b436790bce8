#pragma once
// A multicast event: handlers subscribe and are called in subscription
// order. Raising works on a copy of the handler list, so a handler may
// subscribe or unsubscribe (itself included) while the event runs.

#include <functional>
#include <utility>
#include <vector>

namespace zv::ads {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Unsubscribe; an empty handler is not kept (id 0).
    int Subscribe(Handler handler) {
        if (!handler) return 0;
        int id = ++lastId;
        handlers.emplace_back(id, std::move(handler));
        return id;
    }

    void Unsubscribe(int id) {
        std::erase_if(handlers, [id](const auto& entry) { return entry.first == id; });
    }

    int HandlerCount() const { return int(handlers.size()); }

    void Raise(const Args&... args) const {
        auto snapshot = handlers;
        for (auto& entry : snapshot) entry.second(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers;
    int lastId = 0;
};

}  // namespace zv::ads
