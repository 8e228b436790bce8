#include "engine/input/input_system.h"

#include <algorithm>
#include <span>

#include "engine/base/application.h"
#include "engine/base/time.h"

namespace zv {

InputSystem::InputSystem() {
    Input::Reset();
    // The three buffers trade places each frame: room for a busy frame in
    // each from the start, so that touches in play allocate nothing.
    for (auto* v : {&queued, &frameEvents, &deferred}) v->reserve(32);
}
InputSystem::~InputSystem() { Input::Reset(); }

void InputSystem::AddSource(std::unique_ptr<InputSource> source) { sources.push_back(std::move(source)); }

namespace {
bool IsPointer(InputEvent::Type t) {
    return t == InputEvent::Type::PointerDown || t == InputEvent::Type::PointerMove || t == InputEvent::Type::PointerUp;
}
}  // namespace

void InputSystem::FrameStart() {
    frameEvents.clear();
    frameEvents.swap(queued);
    // Those held back behind the last frame's press lead the queue.
    for (size_t i = 0; i < heldBack && i < frameEvents.size(); ++i) frameEvents[i].waited = Time::deltaTime();
    const size_t fresh = std::min(heldBack, frameEvents.size());
    heldBack = 0;
    for (auto& s : sources) s->Poll(frameEvents);
    // The ones held back last frame were recorded then, at their own time.
    Input::RecordTimeline(std::span(frameEvents).subspan(fresh), Time::timeAsDouble() - Time::deltaTime(),
                          Time::timeAsDouble());
    DeferPointerAfterDown();
    Input::BeginFrame(frameEvents);
    for (const InputEvent& e : frameEvents) {
        switch (e.type) {
            case InputEvent::Type::Pause:
                Engine::Get().SetApplicationPaused(true);
                break;
            case InputEvent::Type::Resume:
                Engine::Get().SetApplicationPaused(false);
                break;
            case InputEvent::Type::Quit:
                Application::Quit();
                break;
            default:
                break;
        }
    }
}

// A touch reports where it went down in its first frame, as on a phone:
// pointer events after a press wait for the next frame. Otherwise a quick
// flick at a low frame rate would start where it already ended.
void InputSystem::DeferPointerAfterDown() {
    auto down = std::find_if(frameEvents.begin(), frameEvents.end(),
                             [](const InputEvent& e) { return e.type == InputEvent::Type::PointerDown; });
    if (down == frameEvents.end()) return;
    // Pointer events after the press move to the front of the queue, in
    // order; the others stay, in order.
    std::vector<InputEvent>& later = deferred;
    later.clear();
    auto kept = down + 1;
    for (auto it = down + 1; it != frameEvents.end(); ++it) {
        if (IsPointer(it->type)) {
            later.push_back(*it);
        } else {
            *kept++ = *it;
        }
    }
    frameEvents.erase(kept, frameEvents.end());
    heldBack = later.size();
    later.insert(later.end(), queued.begin(), queued.end());
    queued.swap(later);
}

}  // namespace zv
