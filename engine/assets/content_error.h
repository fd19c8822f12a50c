#pragma once
// What is wrong with a designer data file, said so that the designer can find and fix it: the
// file (content-relative), the place inside it as a JSON Pointer (RFC 6901, "" for the whole file),
// and what was expected against what was found.

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace rl {

struct ContentError {
    std::string file;
    std::string jsonPath;
    std::string message;

    // "file: /json/path: message", or "file: message" when it is about the whole file.
    std::string ToString() const;

    friend bool operator==(const ContentError&, const ContentError&) = default;
};

std::ostream& operator<<(std::ostream& out, const ContentError& error);

// Thrown where a load cannot answer with a list, such as a scene builder; carries every error of
// the load, and its message is all of them, one a line.
class ContentLoadError : public std::runtime_error {
public:
    explicit ContentLoadError(std::vector<ContentError> errors);
    const std::vector<ContentError>& Errors() const { return _errors; }

private:
    std::vector<ContentError> _errors;
};

} // namespace rl
