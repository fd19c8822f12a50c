#pragma once
// --autoplay: the game plays itself. A bot plays the levels of a range one after another, as a
// player would, with the vehicle types that player owns by then: it taps the start screen, drives with the
// joystick and the switch button (app/autoplay_policy.h), and once a level is won, lost or out of time goes
// on to the next one. Its input goes through the input system like a player's, so a --record of the run
// replays; with --replay the bot only watches and moves on, and prints the same table.

#include "app/play.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rl {

// A data folder of its own for one run of the bot, so that it starts as a new player does and
// leaves the player's saves alone; removed with everything in it when it goes.
class TempDataFolder {
public:
    // Null when none can be made (logged).
    static std::optional<TempDataFolder> Make();
    TempDataFolder(TempDataFolder&& other) noexcept
        : _path(std::exchange(other._path, {})) {}
    TempDataFolder& operator=(TempDataFolder&&) = delete;
    ~TempDataFolder();
    const std::filesystem::path& Path() const { return _path; }

private:
    explicit TempDataFolder(std::filesystem::path path)
        : _path(std::move(path)) {}
    std::filesystem::path _path;
};

// Levels by their index in the sequence (0-based); `last` empty: to the end of the sequence.
struct LevelRange {
    int first = 0;
    std::optional<int> last;
};

// "all", "N" or "N-M", the level numbers as shown (from 1); empty, with `error` set, for anything
// else.
std::optional<LevelRange> ParseLevelRange(const std::string& text, std::string& error);

struct LevelResult {
    int level = 0;       // as shown, from 1
    std::string outcome; // "won", "lost", or "timeout" for a level not won within its time limit
    double seconds = 0;  // of game time, from the start of the race to its outcome
    int switches = 0;
    int flips = 0;
    int money = 0; // earned in the attempt
    bool Won() const { return outcome == "won"; }
};

// A line per level under a header, the columns lined up.
void PrintResults(const std::vector<LevelResult>& results, std::ostream& out);

// Runs `options` (headless or in the window) with the bot on the levels of `range`, prints the
// table to `out` and answers 0 when every level was won, 1 when one was not or the run failed
// (logged), 2 for a range beyond the sequence.
int PlayAutoplay(PlayOptions options, bool headless, const LevelRange& range, std::ostream& out);

} // namespace rl
