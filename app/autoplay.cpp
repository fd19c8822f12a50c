/*
 * Plays a range of levels unattended and turns what happened into a table and an exit code.
 * PlayAutoplay hooks a Session into the game's before-frame callback, and the session advances by
 * one small step per call. A new level loader starts an attempt; the bot then taps until the race
 * is active, steers by DrivePolicy, and stops steering once an outcome is decided. Each finished
 * attempt adds a row to the results vector, which PlayAutoplay owns and the session holds by
 * reference, and then the next level is loaded or the world quits.
 */
#include "app/autoplay.h"

#include "app/autoplay_policy.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "engine/input/input_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"
#include "game/economy/i_session_currency_storage.h"
#include "game/frame/di.h"
#include "game/frame/startup/game_scenes.h"
#include "game/levels/finish_block.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_progress.h"
#include "game/levels/level_sequence.h"
#include "game/levels/level_track.h"
#include "game/store/i_car_skin_storage.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/flip_bonus.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <system_error>

namespace rl {
namespace {

// A level whose race has not started this long after its load is given up on.
constexpr double kStartWait = 30.0;
// After the outcome, the bot lets go and waits this long (a flip series is paid, the money settles)
// before it moves on.
constexpr double kSettle = 1.0;
// A tap that started nothing is tried again after this.
constexpr double kTapInterval = 1.0;
constexpr uint32_t kTapPointer = 1;

// The whole text must be a number of at least 1. "12x" fails because parsing stops before its end,
// and empty or overflowing text fails through the error code.
std::optional<int> ParseNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

// Answers null for several loaders as well as for none, so BeforeFrame sits out a frame in which
// it cannot tell which loader counts.
LevelLoader* FindLoader(World& world) {
    std::vector<Component*> found;
    world.FindObjectsOfType(TypeOf<LevelLoader>(), found);
    return found.size() == 1 ? static_cast<LevelLoader*>(found[0]) : nullptr;
}

template <class T>
T* Resolve() {
    Ref<T> found;
    return Di::TryResolveGlobally(found) ? found.Get() : nullptr;
}

// One run of the bot over a range of levels, called before every frame.
class Session {
public:
    Session(const LevelRange& range, std::vector<LevelResult>& results)
        : _next(range.first)
        , _last(range.last)
        , _results(results) {}

    void BeforeFrame(World& world) {
        if (!world.ActiveScene() || world.ActiveScene()->Name() != kGameScene) return;
        LevelLoader* loader = FindLoader(world);
        if (!loader) return;
        // A different loader object is the sign that the scene was loaded again, and it starts a
        // fresh attempt.
        if (loader != _loader) StartAttempt(world, *loader);
        // StartAttempt may just have quit over a level beyond the sequence. After MoveOn has quit,
        // this also keeps a further call from recording the last row twice.
        if (world.HasQuit()) return;
        CarSwitch* slot = PlayerSlot();
        if (!slot || !slot->HasCar() || _reloading) return;
        const double now = world.Time().time;

        if (loader->LoadedLevelIndex() != _next) {
            // Not the level due (the first load plays the stored one): the player picks it.
            GoTo(world, _next);
            return;
        }
        // While the race is not active there is no start time, so a level given up on here is
        // recorded as lost after 0 seconds.
        if (!loader->IsActivated()) {
            if (now - _loadedAt > kStartWait) return Decide(world, "lost", 0.0);
            Tap(world, now);
            return;
        }
        if (!_activatedAt) _activatedAt = now;
        // Counted before the outcome is looked at, so flips and money that arrive while the bot
        // waits after the outcome still reach the row.
        Count(*slot);
        if (!_outcome.empty()) {
            // An empty input centres the stick and releases the switch button if it is still down.
            Steer(world, {});
            if (now - _decidedAt >= kSettle) MoveOn(world);
            return;
        }
        const double elapsed = now - *_activatedAt;
        const FinishBlock* block = Resolve<FinishBlock>();
        // The winner is tested first: a frame that has both a winner and a blocked finish counts
        // as won.
        if (loader->WinnerIndex()) return Decide(world, "won", elapsed);
        if (block && block->IsBlocked()) return Decide(world, "lost", elapsed);
        if (elapsed > _timeLimit) return Decide(world, "timeout", elapsed);
        const GameObject& track = *loader->Tracks()[0].Parent;
        Steer(world, _policy.Decide(world, *slot, track.Forward(), now));
        if (_policy.Current() != _stretch) {
            _stretch = _policy.Current();
            log::Info(nullptr, "Autoplay: level {} at {:.1f} s: {} ahead, driving the {}", _next + 1, elapsed,
                      StretchName(_stretch), slot->GetCarConfig().CarId());
        }
    }

    bool Done() const { return _done; }

private:
    // Clears what belongs to one attempt. The position in the range, the results and the last
    // stick and button state sent carry over from level to level.
    void StartAttempt(World& world, LevelLoader& loader) {
        _loader = &loader;
        _reloading = false;
        _loadedAt = world.Time().time;
        _activatedAt.reset();
        _outcome.clear();
        _policy = DrivePolicy();
        _stretch = Stretch::Road;
        _row = {};
        _lastCar = -1;
        _lastFlipCount = 0;
        _tapDown = false;
        // One interval before time zero, so the first tap need not wait.
        _lastTap = -kTapInterval;
        // Done once per run. The flag is set after the storage and the player's slot were both
        // found, so an attempt lacking either leaves it to the next one.
        if (!_ownsAll)
            if (ICarSkinStorage* storage = Resolve<ICarSkinStorage>(); storage && PlayerSlot()) {
                for (const Ref<CarConfig>& car : PlayerSlot()->Configs().CarConfigs())
                    storage->MakeOwned(car.Get());
                _ownsAll = true;
            }
        if (const LevelSequence* sequence = Resolve<LevelSequence>()) {
            _count = sequence->Count();
            // Checked here because the length of the sequence is known only once a scene is
            // running. With 10 levels, a range starting at level 12 has _next = 11 and quits with
            // code 2.
            if (_next >= _count) {
                log::Error(nullptr, "Autoplay: there is no level {}; the sequence has {}.", _next + 1,
                           _count);
                world.Quit(2);
                return;
            }
            // An open or too distant end becomes the last level: with 10 levels, "8-99" arrives as
            // _last = 98 and is cut to 9.
            if (!_last || *_last >= _count) _last = _count - 1;
        }
        if (ILevelTrack* track = loader.GetLevelTrack(0))
            if (auto* level = dynamic_cast<LevelTrack*>(track)) _timeLimit = level->TimeLimit();
    }

    // Looked up afresh on each call from the first track's car; null if there is no loader, track,
    // car or CarSwitch component.
    CarSwitch* PlayerSlot() const {
        if (!_loader || _loader->Tracks().empty() || !_loader->Tracks()[0].Car) return nullptr;
        return _loader->Tracks()[0].Car->GetComponent<CarSwitch>();
    }

    void GoTo(World& world, int index) {
        ILevelProgress* progress = Resolve<ILevelProgress>();
        if (!progress) {
            log::Error(nullptr,
                       "Autoplay: the game scene offers no level progress; it cannot go to level {}.",
                       index + 1);
            world.Quit(1);
            return;
        }
        // The index is stored before the reload is asked for. _reloading then holds BeforeFrame
        // back until a new loader appears; otherwise a level mismatch would ask for another reload
        // on each frame the old loader remains.
        progress->SetNextLevelIndex(index);
        _reloading = true;
        _loader->Reload();
    }

    // Down on the middle of the screen, and up again the next frame: the start screen's tap.
    void Tap(World& world, double now) {
        InputSystem* input = world.FindSystem<InputSystem>();
        if (!input) return;
        const auto* ui = world.FindSystem<ui::UiSystem>();
        const glm::vec2 middle = ui ? ui->ScreenSize() * 0.5f : glm::vec2(640.0f, 360.0f);
        if (_tapDown) {
            input->Push(PointerEvent{kTapPointer, middle.x, middle.y, PointerAction::Up});
            _tapDown = false;
        } else if (now - _lastTap >= kTapInterval) {
            input->Push(PointerEvent{kTapPointer, middle.x, middle.y, PointerAction::Down});
            _tapDown = true;
            _lastTap = now;
        }
    }

    // The bot's joystick as a gamepad's left stick (y points down on a stick), its switch as the
    // south button, which comes up again the frame after it went down.
    void Steer(World& world, const BotInput& bot) {
        InputSystem* input = world.FindSystem<InputSystem>();
        if (!input) return;
        // Stick events are sent on a change, not every frame, so _stick must match what was last
        // pushed.
        if (bot.stick != _stick) {
            input->Push(GamepadStickEvent{0, GamepadStick::LeftX, bot.stick.x});
            input->Push(GamepadStickEvent{0, GamepadStick::LeftY, -bot.stick.y});
            _stick = bot.stick;
        }
        // A button that is down is released whatever the bot asks for, so requests in two
        // successive frames give one press and one release, not two presses.
        if (_buttonDown || bot.pressSwitch) {
            input->Push(GamepadButtonEvent{0, GamepadButton::South, !_buttonDown});
            _buttonDown = !_buttonDown;
        }
    }

    void Count(CarSwitch& slot) {
        // _lastCar is -1 at the start of an attempt, so the car it begins with is not counted as a
        // switch.
        if (_lastCar >= 0 && slot.ActiveCarIndex() != _lastCar) ++_row.switches;
        _lastCar = slot.ActiveCarIndex();
        if (const auto* bonus = slot.GetComponent<FlipBonus>()) {
            // Adds up the rises and ignores falls, so the total survives a counter that starts
            // over: readings of 2, 3, 0, 1 add 2 + 1 + 0 + 1 = 4 flips.
            if (bonus->Count() > _lastFlipCount) _row.flips += bonus->Count() - _lastFlipCount;
            _lastFlipCount = bonus->Count();
        }
        if (const ISessionCurrencyStorage* money = Resolve<ISessionCurrencyStorage>())
            _row.money = money->Value();
    }

    // Setting _outcome is what moves BeforeFrame from driving to waiting. A race that never
    // started has nothing to settle, so it moves on at once.
    void Decide(World& world, const char* outcome, double seconds) {
        _outcome = outcome;
        _row.level = _next + 1;
        _row.outcome = outcome;
        _row.seconds = seconds;
        _decidedAt = world.Time().time;
        log::Info(nullptr, "Autoplay: level {} {} after {:.2f} s", _row.level, outcome, seconds);
        if (!_activatedAt) MoveOn(world);
    }

    void MoveOn(World& world) {
        _results.push_back(_row);
        // _last is inclusive: with _last = 4, finishing index 4 makes _next 5 and ends the run.
        if (++_next > _last.value_or(_count - 1)) {
            _done = true;
            world.Quit();
            return;
        }
        GoTo(world, _next);
    }

    int _next;
    std::optional<int> _last;
    std::vector<LevelResult>& _results;
    int _count = 0;
    bool _ownsAll = false;
    bool _done = false;

    LevelLoader* _loader = nullptr;
    bool _reloading = false;
    double _loadedAt = 0.0;
    std::optional<double> _activatedAt;
    // Keeps the limit read last when the track is not a LevelTrack; 120 seconds until one has been
    // read.
    float _timeLimit = 120.0f;
    std::string _outcome;
    double _decidedAt = 0.0;
    DrivePolicy _policy;
    Stretch _stretch = Stretch::Road;
    LevelResult _row;
    int _lastCar = -1;
    int _lastFlipCount = 0;

    bool _tapDown = false;
    double _lastTap = 0.0;
    glm::vec2 _stick{0.0f};
    bool _buttonDown = false;
};

} // namespace

std::optional<TempDataFolder> TempDataFolder::Make() {
    // mkdtemp replaces the six X characters in place, so the string must be writable and
    // afterwards holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "ridgeline-autoplay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        log::Error(nullptr, "Autoplay: no fresh data folder can be made in {}: {}",
                   std::filesystem::temp_directory_path().string(), std::strerror(errno));
        return std::nullopt;
    }
    return TempDataFolder(pattern);
}

TempDataFolder::~TempDataFolder() {
    // A moved-from object has an empty path and must delete nothing; otherwise the temporary
    // returned by Make would remove the new folder at once. Removal errors are dropped, as a
    // destructor has no way to report them.
    if (_path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

std::optional<LevelRange> ParseLevelRange(const std::string& text, std::string& error) {
    if (text == "all") return LevelRange{};
    const std::size_t dash = text.find('-');
    // Without a dash, find gives npos and substr takes the whole text. "3-5" becomes indices 2 to
    // 4 and "4" becomes 3 to 3, while "-5", "3-" and "1-2-3" fail in ParseNumber.
    const std::optional<int> first = ParseNumber(std::string_view(text).substr(0, dash));
    const std::optional<int> last =
        dash == std::string::npos ? first : ParseNumber(std::string_view(text).substr(dash + 1));
    if (!first || !last || *last < *first) {
        error = "expected all, a level number N or a range N-M (from 1, N at most M), found \"" + text + "\"";
        return std::nullopt;
    }
    return LevelRange{*first - 1, *last - 1};
}

void PrintResults(const std::vector<LevelResult>& results, std::ostream& out) {
    char line[128];
    std::snprintf(line, sizeof line, "%-6s %-8s %8s %9s %6s %7s\n", "level", "result", "time", "switches",
                  "flips", "money");
    out << line;
    for (const LevelResult& r : results) {
        std::snprintf(line, sizeof line, "%-6d %-8s %7.2fs %9d %6d %7d\n", r.level, r.outcome.c_str(),
                      r.seconds, r.switches, r.flips, r.money);
        out << line;
    }
}

int PlayAutoplay(PlayOptions options, bool headless, const LevelRange& range, std::ostream& out) {
    std::vector<LevelResult> results;
    Session session(range, results);
    const auto before = options.beforeFrame;
    // The callback refers to locals of this function, so it must not be called after PlayAutoplay
    // returns. A hook the caller had set still runs, ahead of the bot.
    options.beforeFrame = [&](World& world, int frame) {
        if (before) before(world, frame);
        session.BeforeFrame(world);
    };
    options.botInput = true;
    const int code = headless ? PlayHeadless(options) : PlayWindowed(options);
    // Printed before the codes are checked, so a run that failed still shows the levels it
    // finished.
    PrintResults(results, out);
    if (code != 0) return code;
    // Catches a run that ended with code 0 before the session reached the end of its range.
    if (!session.Done()) {
        log::Error(nullptr, "Autoplay: the run ended before the last level of the range was played.");
        return 1;
    }
    for (const LevelResult& r : results)
        if (!r.Won()) return 1;
    return 0;
}

} // namespace rl
