#pragma once
// Why a file could not be imported: what was expected against what was found, and where inside
// the file when the format has places with names (a glTF file's JSON Pointer). The file's own name
// is left to the caller, which knows it.

#include <stdexcept>
#include <string>

namespace rl {

class ImportError : public std::runtime_error {
public:
    explicit ImportError(const std::string& message, std::string pointer = "")
        : std::runtime_error(message)
        , _pointer(std::move(pointer)) {}

    // A JSON Pointer into the file, or "" for the whole file.
    const std::string& Pointer() const { return _pointer; }

private:
    std::string _pointer;
};

} // namespace rl
