#include "engine/input/input_system.h"

#include "engine/core/application.h"

namespace zv {

InputSystem::InputSystem() { Input::Reset(); }
InputSystem::~InputSystem() { Input::Reset(); }

void InputSystem::AddSource(std::unique_ptr<InputSource> source) { sources.push_back(std::move(source)); }

void InputSystem::FrameStart() {
    frameEvents.clear();
    frameEvents.swap(queued);
    for (auto& s : sources) s->Poll(frameEvents);
    Input::BeginFrame(frameEvents);
    for (const InputEvent& e : frameEvents) {
        switch (e.type) {
            case InputEvent::Type::Pause: Engine::Get().SetApplicationPaused(true); break;
            case InputEvent::Type::Resume: Engine::Get().SetApplicationPaused(false); break;
            case InputEvent::Type::Quit: Application::Quit(); break;
            default: break;
        }
    }
}

}  // namespace zv
