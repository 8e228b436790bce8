#pragma once
// Reads JSON from outside the program (content files, input scripts, saved
// state) without ever throwing: every refusal names the file, the line and
// the field where it happened. Nesting is limited so that no later walk of
// the document can run out of stack.

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace zv {

struct JsonReadOptions {
    bool comments = true;  // allow // and /* */ comments (content files)
    int maxDepth = 200;    // arrays and objects inside each other
};

class JsonReader {
public:
    static constexpr int kDefaultMaxDepth = 200;

    // Parses text; on failure out is untouched and error reads
    // "FILE: line L, column C: field 'F': what went wrong".
    static bool Parse(const std::string& text, const std::string& file, nlohmann::json& out, std::string& error,
                      JsonReadOptions options = {});
    // The whole of a regular file; a folder, a missing or unreadable file is
    // refused with the reason.
    static bool ReadFile(const std::string& path, std::string& text, std::string& error);
};

}  // namespace zv
