/*
 * Keeps the first kMaxErrorsPerFile errors of a file, counts the rest, and turns errors into
 * display text. The two Add overloads keep the list, the counts per file, the overflow list and
 * the total in step; List relies on that when it ends with one summary line for each file past the
 * cap. ContentLoadError joins its errors into one message.
 */
#include "engine/assets/content_error.h"

#include "engine/core/escape_for_display.h"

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
    std::string text = EscapeForDisplay(file) + ": ";
    if (!jsonPath.empty()) text += EscapeForDisplay(jsonPath) + ": ";
    return text + EscapeForDisplay(message);
}

std::ostream& operator<<(std::ostream& out, const ContentError& error) {
    return out << error.ToString();
}

bool ContentErrors::Keeps(const std::string& file) const {
    auto it = _perFile.find(file);
    return it == _perFile.end() || it->second < kMaxErrorsPerFile;
}

void ContentErrors::Add(ContentError error) {
    ++_total;
    std::size_t& count = _perFile[error.file];
    // With a cap of 100, the 100th error is kept, the 101st lists the file as overflowing, and
    // later ones only raise the count.
    if (++count <= kMaxErrorsPerFile)
        _kept.push_back(std::move(error));
    else if (count == kMaxErrorsPerFile + 1)
        _overflowing.push_back(std::move(error.file));
}

void ContentErrors::Add(const ContentErrors& other) {
    for (const ContentError& error : other._kept)
        Add(error);
    for (const std::string& file : other._overflowing) {
        const std::size_t more = other._perFile.at(file) - kMaxErrorsPerFile;
        std::size_t& count = _perFile[file];
        // If this had no errors of the file and `other` had 105, the loop above left count at 100
        // and `more` is 5, so the file is listed here. Had that loop passed the cap, Add would
        // have listed it already.
        if (count <= kMaxErrorsPerFile && count + more > kMaxErrorsPerFile) _overflowing.push_back(file);
        count += more;
        _total += more;
    }
}

std::vector<ContentError> ContentErrors::List() const {
    std::vector<ContentError> list = _kept;
    for (const std::string& file : _overflowing) {
        const std::size_t more = _perFile.at(file) - kMaxErrorsPerFile;
        list.push_back({file, "", "and " + std::to_string(more) + " more error" + (more == 1 ? "" : "s")});
    }
    return list;
}

ContentLoadError::ContentLoadError(std::vector<ContentError> errors)
    : std::runtime_error(Joined(errors))
    , _errors(std::move(errors)) {}

} // namespace rl
