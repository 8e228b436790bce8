#pragma once
// The outcome of the client's dependency check: 0 when the service can be
// used, otherwise the reason it cannot.

namespace zv {

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,  // switched off in the build settings
    UnavailableInvalid = 2,   // the configured endpoint cannot be used
};

// "Available", "UnavailableDisabled", ...
const char* DependencyStatusName(DependencyStatus status);

}  // namespace zv
