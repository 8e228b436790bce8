#pragma once
// Events and parameters as the analytics client takes and stores them.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zv {

// The client's predefined parameter names.
inline constexpr const char* kParameterLevel = "level";
inline constexpr const char* kParameterItemId = "item_id";

using ParameterValue = std::variant<int64_t, double, std::string>;

struct Parameter {
    std::string name;
    ParameterValue value;

    Parameter(std::string name, int64_t value) : name(std::move(name)), value(value) {}
    Parameter(std::string name, int value) : name(std::move(name)), value(int64_t(value)) {}
    Parameter(std::string name, double value) : name(std::move(name)), value(value) {}
    Parameter(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}
    Parameter(std::string name, const char* value) : name(std::move(name)), value(std::string(value)) {}
};

// An event waiting in the queue.
struct QueuedEvent {
    int64_t id = 0;  // unique per installation, increasing
    std::string name;
    std::string paramsJson;  // a JSON object of parameter name to value
    int64_t timestampMicros = 0;
};

}  // namespace zv
