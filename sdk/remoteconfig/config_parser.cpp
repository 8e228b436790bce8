/*
 * Turns a JSON object into a flat set of text values, all or nothing: one bad key or value refuses
 * the whole body. An empty object is valid and gives an empty set.
 */
#include "sdk/remoteconfig/config_parser.h"

#include <nlohmann/json.hpp>

namespace zv {

namespace {

constexpr size_t kMaxKeyLength = 256;

std::optional<std::string> TextOf(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    // Numbers are written anew from their parsed value, so 1.50 becomes "1.5" and 1e2 becomes
    // "100.0".
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

}  // namespace

std::optional<ConfigValues> ParseConfigValues(const std::string& body, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ConfigValues> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The false turns parse exceptions off; bad input comes back as a discarded value.
    nlohmann::json root = nlohmann::json::parse(body, nullptr, false);
    if (root.is_discarded()) return fail("the body is not valid JSON");
    if (!root.is_object()) return fail("the body is not a JSON object");
    ConfigValues values;
    for (const auto& [key, value] : root.items()) {
        // The length counts bytes, not characters; 256 passes and 257 fails.
        if (key.empty() || key.size() > kMaxKeyLength) {
            return fail("a key is empty or longer than " + std::to_string(kMaxKeyLength));
        }
        auto text = TextOf(value);
        if (!text) return fail("the value of '" + key + "' is not text, a number or a boolean");
        values.emplace(key, std::move(*text));
    }
    return values;
}

}  // namespace zv
