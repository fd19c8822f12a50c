// The window's events as the world sees them (skipped without a display): focus lost and regained
// pause and resume the world, a close quits, a resize and F11 come through as events and sizes, and
// the keyboard and mouse become the input state. Events are fed as SDL would deliver them.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/window/window_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

// Opens a real window inside a world for each test, pushes SDL events into SDL's queue, and reads
// what the window system makes of them after a step. A pushed event does nothing until the next
// world.Step, and what it causes is reported for that one frame, so checks come right after the
// step. Changes that the display itself has to answer, such as a resize, take an unknown number of
// frames and are waited for with StepUntil. The event filter lets through only focus events that
// carry the tests' mark.
constexpr double kFrame = 1.0 / 60.0;
// Marks the focus events a test feeds. Windows of other tests on the same display take the focus
// from this one as they open, and the display says so; those events are not the test's.
constexpr Sint32 kFed = 0x7e57;

// SDL calls this for events on their way into the queue, pushed ones included: 0 drops the event,
// anything else keeps it. Other kinds of event pass untouched. A focus event pushed without the
// mark would be dropped as well, and Push would then fail.
int DropFocusEventsNotFed(void*, SDL_Event* event) {
    if (event->type != SDL_WINDOWEVENT) return 1;
    const Uint8 id = event->window.event;
    const bool focus = id == SDL_WINDOWEVENT_FOCUS_LOST || id == SDL_WINDOWEVENT_FOCUS_GAINED;
    return !focus || event->window.data1 == kFed;
}

// Writes down each OnApplicationPause it is told.
class PauseRecorder final : public Component {
public:
    std::vector<bool> pauses;

protected:
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

class WindowSystemTest : public ::testing::Test {
protected:
    // Types are registered for the whole process, and the suite can be set up more than once in
    // it, for example when gtest repeats the tests. The lookup keeps the type from being defined
    // twice.
    static void SetUpTestSuite() {
        if (!FindType("WindowSystemTest.PauseRecorder"))
            DefineType<PauseRecorder>("WindowSystemTest.PauseRecorder").Base<Component>();
    }

    void SetUp() override {
        // In place before the window opens, because opening it is what makes the display send
        // focus events.
        SDL_SetEventFilter(&DropFocusEventsNotFed, nullptr);
        WindowOptions options;
        options.size = {320, 180};
        options.vsync = false;
        std::string error;
        std::unique_ptr<WindowSystem> opened = WindowSystem::Open(options, error);
        // Skipping leaves SetUp here with `window` still null. The test body is not run, but
        // TearDown is, so the filter is taken out again.
        if (!opened) GTEST_SKIP() << "no window: " << error;
        window = &world.AddSystem(std::move(opened));
        // The raw SDL window is needed for event ids and resizing. It is found through the GL
        // context, so this relies on Open having left that context current on this thread.
        sdlWindow = SDL_GL_GetCurrentWindow();
        ASSERT_NE(sdlWindow, nullptr);
        world.RegisterScene("test", [](Scene&) {});
        world.LoadScene("test");
        world.CreateHierarchy(*world.ActiveScene(), "Recorder",
                              [&](GameObject& object) { recorder = &object.AddComponent<PauseRecorder>(); });
        // Whatever the display said of the new window goes in these frames; it has the focus, as a
        // window the player is looking at would.
        for (int i = 0; i < 3; ++i)
            world.Step(kFrame);
        // The display's own focus event was filtered out, so the focus has to be given by hand.
        // The tests start focused, and the record is emptied so that it holds only what a test
        // causes.
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        world.Step(kFrame);
        ASSERT_TRUE(window->HasFocus());
        recorder->pauses.clear();
    }

    // The filter belongs to the process, not to the window; left in, it would swallow focus events
    // for whatever runs after this test.
    void TearDown() override { SDL_SetEventFilter(nullptr, nullptr); }

    // SDL_PushEvent answers 1 for a queued event, 0 for one the filter dropped and a negative
    // number on failure, so only 1 will do.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        event.window.windowID = SDL_GetWindowID(sdlWindow);
        event.window.data1 = kFed;
        Push(event);
    }
    // Only the scancode is filled in, so keys are told apart by their place on the keyboard, not
    // by the character they give.
    void PushKey(SDL_Scancode key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = key;
        event.key.windowID = SDL_GetWindowID(sdlWindow);
        Push(event);
    }
    void PushMouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        // Motion and button events are different members of the SDL_Event union, so the position
        // has to be written to the one that fits the type.
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        Push(event);
    }
    // Frames until the display's answer comes (a resize), at most a second's worth.
    bool StepUntil(const std::function<bool()>& done) {
        // The condition is asked after each step because an event lasts one frame and would be
        // missed otherwise. The delay gives the display real time to answer: 60 * 16 ms is just
        // under a second.
        for (int i = 0; i < 60; ++i) {
            world.Step(kFrame);
            if (done()) return true;
            SDL_Delay(16);
        }
        return false;
    }

    MemoryKeyValueStore store;
    // The world is given no clock; the tests pass the length of each frame to Step. The pointers
    // below refer to things the world owns and do not outlive it.
    World world{{&store, nullptr, {}}};
    WindowSystem* window = nullptr;
    SDL_Window* sdlWindow = nullptr;
    PauseRecorder* recorder = nullptr;
};

TEST_F(WindowSystemTest, LosingFocusPausesTheWorldAndRegainingItResumes) {
    PushKey(SDL_SCANCODE_RIGHT, true);
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    world.Step(kFrame);
    ASSERT_EQ(window->State().Axis(InputAxis::Horizontal), 1.0f);
    ASSERT_EQ(window->State().pointers.size(), 1u);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    world.Step(kFrame);
    EXPECT_TRUE(window->Events().focusLost);
    EXPECT_FALSE(window->HasFocus());
    EXPECT_EQ(recorder->pauses, std::vector<bool>{true});
    EXPECT_EQ(window->State().Axis(InputAxis::Horizontal), 0.0f) << "a key held when focus went is let go";
    ASSERT_EQ(window->State().pointers.size(), 1u);
    EXPECT_EQ(window->State().pointers[0].phase, PointerPhase::Cancelled);

    world.Step(kFrame);
    EXPECT_FALSE(window->Events().focusLost) << "an event is one frame's";
    EXPECT_TRUE(window->State().pointers.empty());
    // All of this is handled in one step: losing a focus already lost records nothing, and
    // regaining it records one false.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); // said twice: one pause
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    world.Step(kFrame);
    EXPECT_TRUE(window->Events().focusGained);
    EXPECT_TRUE(window->HasFocus());
    EXPECT_EQ(recorder->pauses, (std::vector<bool>{true, false}));
}

TEST_F(WindowSystemTest, KeysAndTheMouseBecomeTheInputState) {
    PushKey(SDL_SCANCODE_ESCAPE, true);
    PushKey(SDL_SCANCODE_A, true);
    PushKey(SDL_SCANCODE_UP, true);
    PushMouse(SDL_MOUSEBUTTONDOWN, 30, 40);
    world.Step(kFrame);
    // A reference, read again after later steps: the checks further down rely on it showing the
    // newest frame's state.
    const InputState& input = window->State();
    EXPECT_TRUE(input.Button(InputButton::Pause).pressed);
    EXPECT_TRUE(input.Button(InputButton::Pause).held);
    EXPECT_EQ(input.Axis(InputAxis::Horizontal), -1.0f);
    EXPECT_EQ(input.Axis(InputAxis::Vertical), 1.0f);
    ASSERT_EQ(input.pointers.size(), 1u);
    EXPECT_EQ(input.pointers[0].phase, PointerPhase::Began);
    EXPECT_EQ(input.pointers[0].x, 30.0f);

    PushMouse(SDL_MOUSEMOTION, 50, 60);
    // A is still down from the first frame, so -1 and 1 cancel out.
    PushKey(SDL_SCANCODE_D, true); // left and right: no way
    world.Step(kFrame);
    EXPECT_FALSE(input.Button(InputButton::Pause).pressed) << "pressed is one frame's";
    EXPECT_TRUE(input.Button(InputButton::Pause).held);
    EXPECT_EQ(input.Axis(InputAxis::Horizontal), 0.0f);
    ASSERT_EQ(input.pointers.size(), 1u);
    EXPECT_EQ(input.pointers[0].phase, PointerPhase::Held);
    EXPECT_EQ(input.pointers[0].y, 60.0f);

    PushKey(SDL_SCANCODE_ESCAPE, false);
    PushMouse(SDL_MOUSEBUTTONUP, 50, 60);
    PushKey(SDL_SCANCODE_SPACE, true);
    world.Step(kFrame);
    EXPECT_TRUE(input.Button(InputButton::Pause).released);
    EXPECT_FALSE(input.Button(InputButton::Pause).held);
    EXPECT_TRUE(input.Button(InputButton::NextVehicle).pressed);
    ASSERT_EQ(input.pointers.size(), 1u);
    EXPECT_EQ(input.pointers[0].phase, PointerPhase::Ended);
    world.Step(kFrame);
    EXPECT_TRUE(input.pointers.empty()) << "an ended pointer is gone from the next state";
}

TEST_F(WindowSystemTest, ResizesAndFullscreenAreReportedAndClosingQuits) {
    // This only asks; the new size counts once the display has answered and the window system has
    // reported it.
    SDL_SetWindowSize(sdlWindow, 400, 240);
    ASSERT_TRUE(StepUntil([&] { return window->Events().resized; }))
        << "the display did not resize the window";
    EXPECT_EQ(window->Size(), (WindowSize{400, 240}));
    EXPECT_EQ(window->DrawableSize(), (WindowSize{400, 240})) << "Xvfb is not a high-density display";

    // Down and up in the same frame still switch once. IsFullscreen changes in that step, while
    // the new size comes later and is waited for.
    PushKey(SDL_SCANCODE_F11, true);
    PushKey(SDL_SCANCODE_F11, false);
    world.Step(kFrame);
    EXPECT_TRUE(window->IsFullscreen());
    ASSERT_TRUE(StepUntil([&] { return window->Events().resized; }));
    EXPECT_GT(window->Size().width, 400) << "fullscreen fills the screen";
    window->SetFullscreen(false);
    EXPECT_FALSE(window->IsFullscreen());

    SDL_Event close{};
    close.type = SDL_QUIT;
    Push(close);
    world.Step(kFrame);
    EXPECT_TRUE(window->Events().closeRequested);
    EXPECT_TRUE(world.HasQuit());
    EXPECT_EQ(world.ExitCode(), 0);
}

} // namespace
} // namespace rl::test
