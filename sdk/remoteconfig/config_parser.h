#pragma once
// Reads a fetched body: a JSON object of key to value. Text, numbers and
// booleans are kept as their text; anything else makes the whole body
// invalid, so a half-understood answer never replaces good values.

#include <map>
#include <optional>
#include <string>

namespace zv {

using ConfigValues = std::map<std::string, std::string>;

// The values, or nothing with the reason in *error.
std::optional<ConfigValues> ParseConfigValues(const std::string& body, std::string* error);

}  // namespace zv
