#pragma once
// What is wrong with a designer data file, said so that the designer can find and fix it: the
// file (content-relative), the place inside it as a JSON Pointer (RFC 6901, "" for the whole file),
// and what was expected against what was found.

#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace rl {

struct ContentError {
    std::string file;
    std::string jsonPath;
    std::string message;

    // "file: /json/path: message", or "file: message" when it is about the whole file. The parts
    // hold the file's own text, which may have any bytes in keys and strings; here they are
    // escaped for display (engine/core/escape_for_display.h), so that an error is one line and
    // cannot send escapes to the terminal.
    std::string ToString() const;

    friend bool operator==(const ContentError&, const ContentError&) = default;
};

std::ostream& operator<<(std::ostream& out, const ContentError& error);

// Hostile data can hold a mistake every few bytes. A file reports at most this many errors, then
// one more, "and N more errors", so that the report stays readable and making it stays cheap.
inline constexpr std::size_t kMaxErrorsPerFile = 100;

// Errors as they are reported: in the order found, at most kMaxErrorsPerFile of each file; the
// rest are only counted.
class ContentErrors {
public:
    // Whether Add would keep another error of `file`. Past the cap an error is only counted, so
    // callers whose errors are costly to make (a long JSON Pointer) can ask first and not make it.
    bool Keeps(const std::string& file) const;
    void Add(ContentError error);
    // Every error of `other`, kept or counted, as if added here.
    void Add(const ContentErrors& other);

    bool Empty() const { return _kept.empty(); }
    bool HasErrorsOf(const std::string& file) const { return _perFile.count(file) != 0; }
    // Kept and counted.
    std::size_t Total() const { return _total; }
    // The kept errors, then for each file that had more, {file, "", "and N more errors"}.
    std::vector<ContentError> List() const;

private:
    std::vector<ContentError> _kept;
    std::unordered_map<std::string, std::size_t> _perFile; // kept and counted
    std::vector<std::string> _overflowing;                 // files past the cap, in that order
    std::size_t _total = 0;
};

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
