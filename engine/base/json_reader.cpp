/*
 * Parse runs the text through nlohmann's parser into TrackingSax, which passes events on to the
 * library's document builder while keeping a stack of open containers and their current keys. A
 * callback that returns false stops the parse, and the stack then still holds the path that Parse
 * puts into the error. The document is built in a local value and moved out only on success.
 * ReadFile just loads text and does not parse it.
 */
#include "engine/base/json_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

namespace zv {

namespace {

using json = nlohmann::json;
using DomParser = nlohmann::detail::json_sax_dom_parser<json>;

// Builds the document with the library's own builder while keeping the key
// path and depth, which the library's exceptions do not report.
class TrackingSax {
public:
    // dom builds straight into out, which must outlive this object; false turns off the builder's
    // own exceptions.
    TrackingSax(json& out, int maxDepth) : dom(out, false), maxDepth(maxDepth) {}

    bool null() { return Value(dom.null()); }
    bool boolean(bool v) { return Value(dom.boolean(v)); }
    bool number_integer(json::number_integer_t v) { return Value(dom.number_integer(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return Value(dom.number_unsigned(v)); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return Value(dom.number_float(v, s)); }
    bool string(json::string_t& v) { return Value(dom.string(v)); }
    bool binary(json::binary_t& v) { return Value(dom.binary(v)); }
    bool start_object(std::size_t n) { return Open(true) && dom.start_object(n); }
    bool key(json::string_t& k) {
        path.back() = k;
        return dom.key(k);
    }
    bool end_object() { return Close() && dom.end_object(); }
    bool start_array(std::size_t n) { return Open(false) && dom.start_array(n); }
    bool end_array() { return Close() && dom.end_array(); }
    // Cuts the library's text down to the part from "syntax error" on, since Parse states the
    // position itself. An overflow is reworded with its token, as in "number out of range
    // (1e999)".
    bool parse_error(std::size_t byte, const std::string& token, const nlohmann::detail::exception& e) {
        failed = true;
        errorByte = byte;
        std::string what = e.what();
        if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        if (auto at = what.find("syntax error"); at != std::string::npos) what = what.substr(at);
        if (what.rfind("number overflow", 0) == 0) what = "number out of range (" + token + ")";
        message = what;
        return false;
    }

    // Array levels hold an empty name and are skipped: inside {"ads":[{"id": the stack is "ads",
    // "", "id" and the result is "ads.id".
    std::string Field() const {
        std::string f;
        for (const auto& p : path) {
            if (p.empty()) continue;
            f += f.empty() ? p : "." + p;
        }
        return f;
    }

    bool failed = false;
    std::size_t errorByte = 0;
    std::string message;
    bool tooDeep = false;

private:
    // In an object the key stays after its value, so a missing comma is reported at the field
    // before it.
    bool Value(bool ok) {
        if (!path.empty() && !inObject.back()) path.back().clear();
        return ok;
    }
    // With a limit of 200, the 200th nested container opens and the 201st is refused. Nothing is
    // pushed then, so Field names the place of the refused container.
    bool Open(bool object) {
        if (int(inObject.size()) >= maxDepth) {
            tooDeep = true;
            return false;
        }
        inObject.push_back(object);
        path.emplace_back();
        return true;
    }
    bool Close() {
        inObject.pop_back();
        path.pop_back();
        return true;
    }

    DomParser dom;
    int maxDepth;
    // Runs in step with path: one entry per open container, pushed in Open and popped in Close.
    std::vector<bool> inObject;
    std::vector<std::string> path;
};

std::string LineAndColumn(const std::string& text, std::size_t offset) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

bool JsonReader::Parse(const std::string& text, const std::string& file, json& out, std::string& error,
                       JsonReadOptions options) {
    json doc;
    TrackingSax sax(doc, options.maxDepth);
    bool ok = false;
    std::size_t stoppedAt = 0;
    {
        // The input adapter counts what was read; a rejected value stops the parse there.
        auto adapter = nlohmann::detail::input_adapter(text);
        nlohmann::detail::parser<json, decltype(adapter)> parser(std::move(adapter), nullptr, false, options.comments);
        // true demands the end of the input after the document, so trailing text is an error.
        ok = parser.sax_parse(&sax, true);
        stoppedAt = sax.errorByte;
    }
    if (ok && !sax.failed && !sax.tooDeep) {
        out = std::move(doc);
        return true;
    }
    std::string where = file + ": ";
    // A depth refusal comes from Open, not parse_error, so there is no byte position and only the
    // field is given.
    if (sax.tooDeep) {
        error = where + "nesting deeper than " + std::to_string(options.maxDepth) + " levels" +
                (sax.Field().empty() ? "" : " (at field '" + sax.Field() + "')");
        return false;
    }
    where += LineAndColumn(text, stoppedAt > 0 ? stoppedAt - 1 : 0) + ": ";
    if (!sax.Field().empty()) where += "field '" + sax.Field() + "': ";
    error = where + (sax.message.empty() ? "invalid JSON" : "invalid JSON (" + sax.message + ")");
    return false;
}

bool JsonReader::ReadFile(const std::string& path, std::string& text, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot open the file (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    // A folder can be opened for reading too, so the type is checked, and on the very descriptor
    // that will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + ": not a regular file";
        return false;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": cannot read the file (" + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buffer, std::size_t(n));
    }
    ::close(fd);
    text = std::move(data);
    return true;
}

}  // namespace zv
