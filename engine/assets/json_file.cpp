#include "engine/assets/json_file.h"

#include <fstream>
#include <sstream>
#include <unordered_set>

namespace rl {
namespace {

// Follows the parser through the document to know the JSON Pointer of each key.
class DuplicateKeyFinder {
public:
    DuplicateKeyFinder(const std::string& file, std::vector<ContentError>& errors)
        : _file(file)
        , _errors(errors) {}

    bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
            StartContainer(false);
            break;
        case Json::parse_event_t::array_start:
            StartContainer(true);
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            _frames.pop_back();
            break;
        case Json::parse_event_t::value:
            StartElement();
            break;
        case Json::parse_event_t::key: {
            Frame& frame = _frames.back();
            frame.key = parsed.get<std::string>();
            if (!frame.keys.insert(frame.key).second)
                _errors.push_back(
                    {_file, Pointer(),
                     "expected each key once in an object, found " + Json(frame.key).dump() + " again"});
            break;
        }
        }
        return true;
    }

private:
    struct Frame {
        bool isArray = false;
        std::size_t index = 0; // arrays: one past the element being read
        std::string key;       // objects: the key being read
        std::unordered_set<std::string> keys;
    };

    void StartElement() {
        if (!_frames.empty() && _frames.back().isArray) ++_frames.back().index;
    }

    void StartContainer(bool isArray) {
        StartElement();
        _frames.push_back(Frame{isArray, 0, {}, {}});
    }

    std::string Pointer() const {
        std::string pointer;
        for (const Frame& frame : _frames) {
            pointer += '/';
            pointer += frame.isArray ? std::to_string(frame.index - 1) : PointerToken(frame.key);
        }
        return pointer;
    }

    const std::string& _file;
    std::vector<ContentError>& _errors;
    std::vector<Frame> _frames;
};

// nlohmann's message without its exception id: "parse error at line 3, column 7: syntax error ...".
std::string ParseProblem(const Json::parse_error& error) {
    std::string text = error.what();
    std::size_t start = text.find("parse error");
    return start == std::string::npos ? text : text.substr(start);
}

} // namespace

std::optional<Json> ReadJsonFile(const std::filesystem::path& fullPath, const std::string& file,
                                 std::vector<ContentError>& errors) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(fullPath, error)) {
        errors.push_back({file, "", "no such content file"});
        return std::nullopt;
    }
    std::ifstream stream(fullPath, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    if (!stream) {
        errors.push_back({file, "", "cannot be read"});
        return std::nullopt;
    }
    try {
        return Json::parse(text.str(), DuplicateKeyFinder(file, errors));
    } catch (const Json::parse_error& e) {
        errors.push_back({file, "", "unreadable JSON: " + ParseProblem(e)});
        return std::nullopt;
    }
}

} // namespace rl
