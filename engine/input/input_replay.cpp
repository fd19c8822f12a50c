/*
 * Both systems meet the world at a frame's edge: the recorder reads it once the frame is over, and
 * the replay sets its input state before stepping, as the frame's readers ask for it during the
 * step.
 */
#include "engine/input/input_replay.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace rl {

void InputRecorder::OnFrameEnd(World& world) {
    if (_failed) return;
    const IInput* input = world.FindSystem<IInput>();
    try {
        _writer->Append({world.Time().unscaledDeltaTime, world.LoadsFinishedAtFrameStart(),
                         input ? input->State() : InputState{}});
    } catch (const RecordingError& e) {
        // One failure is final: frames appended after a gap would replay out of step with the run.
        _failed = true;
        log::Error(nullptr, "The recording stops: {}", e.what());
    }
}

void ReplayInput::Claim(uint32_t pointerId) {
    for (Pointer& pointer : _state.pointers)
        if (pointer.id == pointerId) pointer.claimed = true;
}

bool ReplayInput::Step(World& world) {
    if (_next >= _recording.frames.size()) return false;
    RecordedFrame& frame = _recording.frames[_next++];
    // Moved: each frame is played once, and a long recording need not be held twice.
    _state = std::move(frame.input);
    world.StepReplayed(frame.delta, frame.loadsFinished);
    return true;
}

} // namespace rl
