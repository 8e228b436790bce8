#include "engine/input/input_system.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/time.h"

namespace zv {

InputSystem::InputSystem() { Input::Reset(); }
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
    heldBack = 0;
    for (auto& s : sources) s->Poll(frameEvents);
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
    std::vector<InputEvent> later;
    auto keep =
        std::stable_partition(down + 1, frameEvents.end(), [](const InputEvent& e) { return !IsPointer(e.type); });
    later.assign(keep, frameEvents.end());
    frameEvents.erase(keep, frameEvents.end());
    heldBack = later.size();
    later.insert(later.end(), queued.begin(), queued.end());
    queued.swap(later);
}

}  // namespace zv
