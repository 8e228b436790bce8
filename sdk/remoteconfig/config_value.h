#pragma once
// A setting as the remote-configuration client hands it out: its text and
// the layer it came from.

#include <cstdint>
#include <string>
#include <variant>

namespace zv {

// Where a value came from: an activated remote value, a registered default,
// or nothing at all (the empty value).
enum class ValueSource { Static, Default, Remote };

// A default as the game registers it: an integer or a string.
using DefaultValue = std::variant<int32_t, std::string>;

class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text(std::move(text)), source(source) {}

    const std::string& Text() const { return text; }
    ValueSource Source() const { return source; }

private:
    std::string text;
    ValueSource source = ValueSource::Static;
};

inline std::string DefaultText(const DefaultValue& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
    return std::get<std::string>(value);
}

}  // namespace zv
