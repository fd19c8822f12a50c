#include "engine/assets/json_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_set>

namespace rl {
namespace {

// Builds the document from the parser's events, and reports a key given twice in one object.
// nlohmann's own builders take time quadratic in the size of a container on hostile input (an
// ordered object finds each new key by a linear search; the filtering builder scans a container
// again each time one of its members ends); this one appends, and finds keys by hash.
class DocumentBuilder {
public:
    DocumentBuilder(const std::string& file, ContentErrors& errors)
        : _file(file)
        , _errors(errors) {}

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool value) { return Put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) { return Put(Json(value)); }
    bool string(Json::string_t& value) { return Put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return Put(Json::binary(std::move(value))); }

    bool start_object(std::size_t /*size*/) { return Open(Json::object()); }
    bool start_array(std::size_t /*size*/) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& key) {
        Frame& frame = _frames.back();
        const auto [slot, added] = frame.keys.try_emplace(key, frame.container->size());
        frame.key = &slot->first;
        frame.again = !added;
        if (frame.again) {
            // Past the cap only counted: the pointer is as long as the nesting is deep.
            if (_errors.Keeps(_file))
                _errors.Add({_file, Pointer(),
                             "expected each key once in an object, found " + Quoted(key) + " again"});
            else
                _errors.Add({_file, {}, {}});
        }
        return true;
    }

    bool parse_error(std::size_t position, const std::string& /*token*/, const Json::exception& error) {
        _failure = {position, Detail(error)};
        return false;
    }

    Json Take() { return std::move(_document); }
    // Where the parser gave up (the bytes read, the offending one included) and why.
    std::pair<std::size_t, std::string> Failure() const { return _failure; }

private:
    struct Frame {
        Json* container = nullptr;
        const std::string* key = nullptr;                  // objects: the key being read (in `keys`)
        bool again = false;                                // objects: that key was given before
        std::unordered_map<std::string, std::size_t> keys; // objects: each key's place
    };

    // The library's account of what is wrong, without its exception id or its own position (the
    // message gives ours).
    static std::string Detail(const Json::exception& error) {
        std::string_view text = error.what();
        if (std::size_t id = text.find("] "); text.starts_with('[') && id != std::string_view::npos)
            text.remove_prefix(id + 2);
        if (std::size_t colon = text.find(": ");
            text.starts_with("parse error") && colon != std::string_view::npos)
            text.remove_prefix(colon + 2);
        return std::string(text);
    }

    // Where a value goes: the whole document, the end of the array being read, or its key in the
    // object being read (a key given again replaces the value, as a parser would).
    Json* Place(Json value) {
        if (_frames.empty()) {
            _document = std::move(value);
            return &_document;
        }
        Frame& frame = _frames.back();
        if (frame.container->is_array()) {
            auto& array = frame.container->get_ref<Json::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        // An ordered object is a vector of its members underneath; appending there skips its
        // linear search for the key, which `keys` has answered already.
        auto& members = static_cast<Json::object_t::Container&>(frame.container->get_ref<Json::object_t&>());
        if (frame.again) {
            Json& earlier = members[frame.keys.at(*frame.key)].second;
            earlier = std::move(value);
            return &earlier;
        }
        members.emplace_back(*frame.key, std::move(value));
        return &members.back().second;
    }

    bool Put(Json value) {
        Place(std::move(value));
        return true;
    }

    bool Open(Json container) {
        _frames.push_back(Frame{Place(std::move(container)), nullptr, false, {}});
        return true;
    }

    bool Close() {
        _frames.pop_back();
        return true;
    }

    std::string Pointer() const {
        std::string pointer;
        for (const Frame& frame : _frames) {
            pointer += '/';
            pointer += frame.container->is_array() ? std::to_string(frame.container->size() - 1)
                                                   : PointerToken(*frame.key);
        }
        return pointer;
    }

    const std::string& _file;
    ContentErrors& _errors;
    std::vector<Frame> _frames;
    Json _document;
    std::pair<std::size_t, std::string> _failure;
};

// "line 3, column 7" of the byte at `offset` (columns count bytes), as a text editor shows it.
std::string TextPosition(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where the text first opens more than kMaxJsonDepth arrays and objects at once, or npos. Brackets
// inside strings do not count; up to the first syntax error this is exactly how the parser nests.
std::size_t TooDeepAt(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

} // namespace

std::optional<Json> ReadJsonFile(const std::filesystem::path& fullPath, const std::string& file,
                                 ContentErrors& errors) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(fullPath, error)) {
        errors.Add({file, "", "no such content file"});
        return std::nullopt;
    }
    std::ifstream stream(fullPath, std::ios::binary);
    std::ostringstream read;
    read << stream.rdbuf();
    if (!stream) {
        errors.Add({file, "", "cannot be read"});
        return std::nullopt;
    }
    const std::string text = std::move(read).str();
    if (std::size_t deep = TooDeepAt(text); deep != std::string_view::npos) {
        errors.Add({file, "",
                    "expected arrays and objects nested at most " + std::to_string(kMaxJsonDepth) +
                        " deep, found deeper ones at " + TextPosition(text, deep)});
        return std::nullopt;
    }
    DocumentBuilder builder(file, errors);
    if (Json::sax_parse(text, &builder)) return builder.Take();
    const auto [bytesRead, problem] = builder.Failure();
    errors.Add(
        {file, "",
         "unreadable JSON at " + TextPosition(text, bytesRead == 0 ? 0 : bytesRead - 1) + ": " + problem});
    return std::nullopt;
}

} // namespace rl
