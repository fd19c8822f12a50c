#pragma once
// Recording a run and playing it again (engine/input/input_recording.h has the file).
//
// InputRecorder, registered after every other system, keeps each frame as it ends: the delta the
// world was stepped by, the loads it finished as it started and the input state, which by then
// is what every reader of the frame saw (a pointer the UI claimed shows claimed, with the
// joystick it let go of). It changes nothing of the run.
//
// ReplayInput stands in for the input system: the run steps its world with Step() instead of
// Tick() or a fixed delta, and each frame takes its delta, its loads and its input from the
// recording, so the run comes out as the recorded one did.

#include "engine/input/input_recording.h"
#include "engine/scene/engine_system.h"
#include "platform/input.h"

#include <cstddef>
#include <memory>
#include <string>

namespace rl {

class InputRecorder final : public IEngineSystem {
public:
    explicit InputRecorder(std::unique_ptr<RecordingWriter> writer)
        : _writer(std::move(writer)) {}

    std::string Name() const override { return "Recorder"; }
    // A frame that cannot be written is logged as an error and ends the recording, not the run.
    void OnFrameEnd(World& world) override;

    bool Failed() const { return _failed; }

private:
    std::unique_ptr<RecordingWriter> _writer;
    bool _failed = false;
};

class ReplayInput final : public IEngineSystem, public IInput {
public:
    explicit ReplayInput(Recording recording)
        : _recording(std::move(recording)) {}

    std::string Name() const override { return "Replay"; }
    const InputState& State() const override { return _state; }
    // The recorded state already shows the claim; a claim of another pointer marks it too.
    void Claim(uint32_t pointerId) override;
    // What was typed is in the recording; there is no keyboard to switch on or off.
    void StartTextInput() override {}
    void StopTextInput() override {}

    // Runs the next recorded frame on `world`; false, running none, once they are all played.
    bool Step(World& world);

private:
    Recording _recording;
    std::size_t _next = 0;
    InputState _state;
};

} // namespace rl
