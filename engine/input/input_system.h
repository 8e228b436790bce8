#pragma once
// Feeds Input from its sources at the start of each frame and turns
// lifecycle events into the engine's pause and resume notices.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace zv {

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends this frame's events.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
};

class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    int Priority() const override { return -100; }
    void FrameStart() override;

    void AddSource(std::unique_ptr<InputSource> source);
    template <class T>
    T* GetSource() const {
        for (auto& s : sources) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }
    // Events queued by code (tests, the window) for the next frame.
    void Push(const InputEvent& e) { queued.push_back(e); }

private:
    void DeferPointerAfterDown();

    std::vector<std::unique_ptr<InputSource>> sources;
    std::vector<InputEvent> queued;
    std::vector<InputEvent> frameEvents;
    std::vector<InputEvent> deferred;  // held back behind a press: the next queue
    size_t heldBack = 0;               // how many of queued were held back behind a press
};

}  // namespace zv
