#include "engine/assets/content_error.h"

#include <ostream>

namespace rl {
namespace {

std::string Joined(const std::vector<ContentError>& errors) {
    std::string text;
    for (const ContentError& error : errors) {
        if (!text.empty()) text += '\n';
        text += error.ToString();
    }
    return text;
}

} // namespace

std::string ContentError::ToString() const {
    return jsonPath.empty() ? file + ": " + message : file + ": " + jsonPath + ": " + message;
}

std::ostream& operator<<(std::ostream& out, const ContentError& error) {
    return out << error.ToString();
}

ContentLoadError::ContentLoadError(std::vector<ContentError> errors)
    : std::runtime_error(Joined(errors))
    , _errors(std::move(errors)) {}

} // namespace rl
