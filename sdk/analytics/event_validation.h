#pragma once
// The naming and size rules of the analytics service. Each check returns
// why the input is refused, or nothing when it is acceptable.

#include <optional>
#include <string>
#include <vector>

#include "sdk/analytics/analytics_event.h"

namespace zv {

inline constexpr size_t kMaxEventNameLength = 40;
inline constexpr size_t kMaxParameterNameLength = 40;
inline constexpr size_t kMaxParameters = 25;
inline constexpr size_t kMaxParameterTextLength = 100;
inline constexpr size_t kMaxUserPropertyNameLength = 24;
inline constexpr size_t kMaxUserPropertyValueLength = 36;

// A letter, then letters, digits, underscores and hyphens, at most 40, no
// reserved prefix: what the game's collector accepts (a collector must take
// the hyphen, which the funnel names of negative levels carry).
std::optional<std::string> CheckEventName(const std::string& name);
std::optional<std::string> CheckParameters(const std::vector<Parameter>& parameters);
std::optional<std::string> CheckUserProperty(const std::string& name, const std::string& value);

// Text safe to put in a log line: control characters replaced, long text cut.
std::string Printable(const std::string& text);

}  // namespace zv
