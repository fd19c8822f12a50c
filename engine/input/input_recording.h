#pragma once
// A recording of a run: each frame's real delta and the input state the game read in it, so that
// the run can be played again and come out the same (docs/recording.md has the file's layout).
// The simulation is deterministic given those, and given which loads the worker had finished as
// each frame started (World::StepReplayed), which each frame keeps too.
//
// The file is written as the run goes, one whole frame per write: a run that is killed leaves a
// file that reads up to its last frame. Reading checks every byte (a checksum a frame): a file cut
// short, damaged, or of another version is refused with a RecordingError naming the file, the
// frame and the byte offset, never half read.

#include "platform/input.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

inline constexpr uint32_t kRecordingVersion = 1;

struct RecordedFrame {
    double delta = 0.0;            // the seconds the world was stepped by, exactly
    std::size_t loadsFinished = 0; // loads finished as the frame started
    InputState input;              // as the frame's last reader saw it
};

struct Recording {
    uint32_t version = kRecordingVersion;
    // What made it, "ridgeline X.Y.Z": a replay on other content may not follow it.
    std::string contentIdentity;
    std::vector<RecordedFrame> frames;
};

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes a recording as the run goes.
class RecordingWriter {
public:
    // Creates (or replaces) the file and writes its header, durably; RecordingError naming the
    // file when it cannot.
    RecordingWriter(std::filesystem::path path, std::string_view contentIdentity);
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // The frame, in one write, so that a killed run leaves no part of one; synced to the disk
    // every second of frames (and when the writer goes), so that a machine that dies loses at
    // most that. RecordingError naming the file and the frame when it cannot be written.
    void Append(const RecordedFrame& frame);

private:
    std::filesystem::path _path;
    int _fd = -1;
    std::size_t _frames = 0;
};

// The whole file; RecordingError naming the file, the frame and the byte offset of a fault.
Recording ReadRecording(const std::filesystem::path& path);
// The same from its bytes; `name` is what errors call the file.
Recording ParseRecording(std::string_view bytes, const std::string& name);

} // namespace rl
