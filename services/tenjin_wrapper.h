#pragma once
// Connects the install-attribution SDK when it starts and every time the
// app comes back to the foreground.

#include "engine/core/component.h"

namespace zv {

class TenjinWrapper : public Component {
public:
    void Start() override;
    void OnApplicationPause(bool pauseStatus) override;

    void TenjinConnect();
};

// Registers the type by name for scene files (services/register_types.cpp calls it).
void RegisterTenjinWrapperType();

}  // namespace zv
