/*
 * Maps a dependency status to its name for display; a number outside the enumeration falls past
 * the switch and reads as "UnavailableInvalid".
 */
#include "sdk/remoteconfig/dependency_status.h"

namespace zv {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
    }
    return "UnavailableInvalid";
}

}  // namespace zv
