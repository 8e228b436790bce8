#include "sdk/analytics/event_validation.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace zv {

namespace {

const char* const kReservedPrefixes[] = {"firebase_", "google_", "ga_"};

// Plain ASCII ranges: unlike std::isalpha, the result does not depend on the locale and is defined
// for negative char values.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Names: 1 to maxLength letters, digits and underscores (and hyphens where
// allowed), starting with a letter, and no reserved prefix.
std::optional<std::string> CheckName(const std::string& name, size_t maxLength, const char* what,
                                     bool hyphens = false) {
    std::string label = std::string(what) + " '" + Printable(name) + "'";
    if (name.empty()) return std::string(what) + " is empty";
    if (name.size() > maxLength) {
        return label + " is longer than " + std::to_string(maxLength) + " characters";
    }
    if (!IsLetter(name[0])) return label + " does not start with a letter";
    for (char c : name) {
        if (!IsLetter(c) && !IsDigit(c) && c != '_' && !(hyphens && c == '-')) {
            return label + (hyphens ? " may hold only letters, digits, underscores and hyphens"
                                    : " may hold only letters, digits and underscores");
        }
    }
    for (const char* prefix : kReservedPrefixes) {
        if (name.rfind(prefix, 0) == 0) return label + " uses the reserved prefix " + prefix;
    }
    return std::nullopt;
}

// Characters of UTF-8 text, or nothing when the bytes are not valid UTF-8
// (the same test the JSON writer applies when the event is sent).
std::optional<size_t> Utf8Length(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    size_t count = 0;
    // Counts the bytes that are not continuation bytes (10xxxxxx): "é" is C3 A9, of which only C3
    // counts, giving 1.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

std::optional<std::string> CheckText(const std::string& text, size_t maxLength, const std::string& label) {
    auto length = Utf8Length(text);
    if (!length) return label + " is not valid UTF-8 text";
    if (*length > maxLength) {
        return label + " is longer than " + std::to_string(maxLength) + " characters";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckEventName(const std::string& name) {
    // The level funnel names carry the level's sign ("ns_funnel_start_l-2").
    return CheckName(name, kMaxEventNameLength, "event name", true);
}

std::optional<std::string> CheckParameters(const std::vector<Parameter>& parameters) {
    if (parameters.size() > kMaxParameters) {
        return std::to_string(parameters.size()) + " parameters, more than " + std::to_string(kMaxParameters);
    }
    std::set<std::string> seen;
    for (const auto& p : parameters) {
        if (auto why = CheckName(p.name, kMaxParameterNameLength, "parameter name")) return why;
        // From here on the name has passed CheckName, so it can be quoted without Printable.
        if (!seen.insert(p.name).second) return "parameter '" + p.name + "' appears twice";
        if (const auto* text = std::get_if<std::string>(&p.value)) {
            if (auto why = CheckText(*text, kMaxParameterTextLength, "value of parameter '" + p.name + "'")) {
                return why;
            }
        } else if (const auto* number = std::get_if<double>(&p.value); number && !std::isfinite(*number)) {
            // JSON has no NaN or infinity; the library would write null in their place.
            return "value of parameter '" + p.name + "' is not a finite number";
        }
    }
    return std::nullopt;
}

std::optional<std::string> CheckUserProperty(const std::string& name, const std::string& value) {
    if (auto why = CheckName(name, kMaxUserPropertyNameLength, "user property name")) return why;
    return CheckText(value, kMaxUserPropertyValueLength, "value of user property '" + name + "'");
}

std::string Printable(const std::string& text) {
    constexpr size_t kShown = 60;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
        // Without the unsigned type, bytes from 0x80 up would be negative where char is signed,
        // and UTF-8 text would turn into question marks.
        unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c < 0x20 || c == 0x7F) ? '?' : char(c);
    }
    if (text.size() > kShown) out += "...";
    return out;
}

}  // namespace zv
