#pragma once
// A shared list of what happened, in order, for tests that check the order of calls.

#include <string>
#include <utility>
#include <vector>

namespace rl::test {

inline std::vector<std::string>& Notes() {
    static std::vector<std::string> notes;
    return notes;
}

inline void Note(std::string text) {
    Notes().push_back(std::move(text));
}

inline std::vector<std::string> TakeNotes() {
    std::vector<std::string> taken = std::move(Notes());
    Notes().clear();
    return taken;
}

} // namespace rl::test
