#include "engine/base/display_locale.h"

#include <mutex>
#include <optional>
#include <stdexcept>

namespace zv {

namespace {

std::mutex displayLocaleMutex;
std::optional<std::locale>& Current() {
    static std::optional<std::locale> current;
    return current;
}

}  // namespace

void DisplayLocale::SetFromEnvironment() {
    std::locale numbers = std::locale::classic();
    try {
        numbers = std::locale(std::locale::classic(), std::locale(""), std::locale::numeric);
    } catch (const std::runtime_error&) {
        // A locale the system does not have: numbers as in the C locale.
    }
    Set(numbers);
}

void DisplayLocale::Set(const std::locale& locale) {
    std::lock_guard lock(displayLocaleMutex);
    Current() = locale;
}

std::locale DisplayLocale::Get() {
    std::lock_guard lock(displayLocaleMutex);
    return Current() ? *Current() : std::locale();
}

}  // namespace zv
