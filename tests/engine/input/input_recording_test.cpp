// The recording file: every frame comes back bit for bit, a file still being written reads up to
// its last frame, and a file cut short, damaged or of another version is refused naming the file,
// the frame and the byte.

#include "engine/input/input_recording.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::HasSubstr;

// Writes recordings to a temporary folder, reads them back and checks either the frames or the
// text of the error. The fixture's WriteSample writes the sample frames and fills frameStarts with
// the offset where each one begins; the tests that damage bytes work out their offsets from it, so
// they call WriteSample first. Damaged copies go back to the same path through WriteBytes, and the
// error has to name that path, the part and the byte. The offsets assume a frame of a four-byte
// length, the payload and a four-byte checksum.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller reads it. Truncating matters for the cut cases: no tail of the longer file may
// remain.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Frames that use every part of the state, with values a text form would round: a delta that is
// no short decimal, a negative zero, the smallest subnormal, text with a NUL and non-ASCII letters.
std::vector<RecordedFrame> SampleFrames() {
    std::vector<RecordedFrame> frames(3);
    frames[0].delta = 0.0;
    frames[1].delta = 1.0 / 60.0;
    frames[1].loadsFinished = 2;
    InputState& one = frames[1].input;
    one.axes = {-0.0f, std::numeric_limits<float>::denorm_min()};
    one.buttons[static_cast<std::size_t>(InputButton::NextVehicle)] = {true, true, false};
    one.buttons[static_cast<std::size_t>(InputButton::Pause)] = {false, false, true};
    one.keysHeld.set(static_cast<std::size_t>(Key::RightAlt));
    one.keysPressed.set(static_cast<std::size_t>(Key::A));
    one.keysReleased.set(static_cast<std::size_t>(Key::Space));
    // One pointer for each of the four phases, so that every phase value makes the trip through
    // the file.
    one.pointers = {{kMousePointerId, 10.5f, 20.25f, PointerPhase::Began, true},
                    {7, 1280.0f, -3.0f, PointerPhase::Held, false},
                    {8, 0.1f, 0.2f, PointerPhase::Ended, false},
                    {9, 3.0f, 4.0f, PointerPhase::Cancelled, false}};
    one.joystick = {true, 100.0f, 200.0f, 130.0f, 170.0f, 90.0f};
    // The length of 4 is given because a string built from the literal alone would stop at the NUL
    // and hold just "h".
    one.text = {{TextInputKind::Characters, std::string("h\0\xC3\xA9", 4)},
                {TextInputKind::Backspace, ""},
                {TextInputKind::Submit, ""}};
    frames[2].delta = 0.3333333333333333;
    frames[2].input.axes = {1.0f, -1.0f};
    return frames;
}

// The delta and axes are compared as bits because == holds -0.0 equal to 0.0 and would miss a lost
// sign. The two size checks are ASSERTs, since the loops below them index both lists; they leave
// this helper only, and the calling test goes on.
void ExpectSameFrame(const RecordedFrame& read, const RecordedFrame& written) {
    EXPECT_EQ(std::bit_cast<uint64_t>(read.delta), std::bit_cast<uint64_t>(written.delta));
    EXPECT_EQ(read.loadsFinished, written.loadsFinished);
    const InputState &a = read.input, &b = written.input;
    for (std::size_t i = 0; i < a.axes.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(a.axes[i]), std::bit_cast<uint32_t>(b.axes[i])) << "axis " << i;
    for (std::size_t i = 0; i < a.buttons.size(); ++i) {
        EXPECT_EQ(a.buttons[i].held, b.buttons[i].held) << "button " << i;
        EXPECT_EQ(a.buttons[i].pressed, b.buttons[i].pressed) << "button " << i;
        EXPECT_EQ(a.buttons[i].released, b.buttons[i].released) << "button " << i;
    }
    EXPECT_EQ(a.keysHeld, b.keysHeld);
    EXPECT_EQ(a.keysPressed, b.keysPressed);
    EXPECT_EQ(a.keysReleased, b.keysReleased);
    ASSERT_EQ(a.pointers.size(), b.pointers.size());
    for (std::size_t i = 0; i < a.pointers.size(); ++i) {
        EXPECT_EQ(a.pointers[i].id, b.pointers[i].id);
        EXPECT_EQ(a.pointers[i].x, b.pointers[i].x);
        EXPECT_EQ(a.pointers[i].y, b.pointers[i].y);
        EXPECT_EQ(a.pointers[i].phase, b.pointers[i].phase);
        EXPECT_EQ(a.pointers[i].claimed, b.pointers[i].claimed);
    }
    EXPECT_EQ(a.joystick.visible, b.joystick.visible);
    EXPECT_EQ(a.joystick.centreX, b.joystick.centreX);
    EXPECT_EQ(a.joystick.centreY, b.joystick.centreY);
    EXPECT_EQ(a.joystick.knobX, b.joystick.knobX);
    EXPECT_EQ(a.joystick.knobY, b.joystick.knobY);
    EXPECT_EQ(a.joystick.radius, b.joystick.radius);
    ASSERT_EQ(a.text.size(), b.text.size());
    for (std::size_t i = 0; i < a.text.size(); ++i) {
        EXPECT_EQ(a.text[i].kind, b.text[i].kind);
        EXPECT_EQ(a.text[i].characters, b.text[i].characters);
    }
}

class InputRecordingTest : public ::testing::Test {
protected:
    // Writes the sample frames, noting where each begins; read while the writer is still open, as
    // a run that is killed leaves it.
    Recording WriteSample() {
        RecordingWriter writer(file, "ridgeline 1.2.3");
        for (const RecordedFrame& frame : frames) {
            // The size before an append is the offset of the frame about to be written, so
            // frameStarts[0] is also the header's length. This needs the writer to have put its
            // earlier bytes in the file by the time its constructor or Append returns.
            frameStarts.push_back(std::filesystem::file_size(file));
            writer.Append(frame);
        }
        // The result is built before the writer is destroyed, so nothing its destructor might
        // still write can help the reader.
        return ReadRecording(file);
    }

    // Declared ahead of file, which is initialised from its path; members are built in the order
    // they are declared.
    TempDir folder;
    const std::filesystem::path file = folder.Path() / "run.rec";
    const std::vector<RecordedFrame> frames = SampleFrames();
    std::vector<std::size_t> frameStarts;
};

TEST_F(InputRecordingTest, AFileStillBeingWrittenReadsBackEveryFrameBitForBit) {
    const Recording read = WriteSample();
    EXPECT_EQ(read.version, kRecordingVersion);
    EXPECT_EQ(read.contentIdentity, "ridgeline 1.2.3");
    ASSERT_EQ(read.frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameFrame(read.frames[i], frames[i]);
    }
    EXPECT_TRUE(ParseRecording(ReadBytes(file).substr(0, frameStarts[0]), "x").frames.empty())
        << "a header alone is a recording of no frames";
}

TEST_F(InputRecordingTest, ADamagedFileIsRefusedNamingTheFileThePartAndTheByte) {
    WriteSample();
    const std::string good = ReadBytes(file);
    const std::size_t f1 = frameStarts[1], f2 = frameStarts[2];
    // Overwrites the four version bytes at offset 8, low byte first: 2 becomes 02 00 00 00. The
    // header's checksum is left stale on purpose, so the expected message also shows that the
    // version is judged before the checksum.
    const auto version = [](uint32_t v) {
        return [v](std::string& b) {
            for (int i = 0; i < 4; ++i)
                b[8 + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
    };
    // XOR with a mask that isn't zero changes the byte whatever it held, so the damage can't be a
    // no-op.
    const auto flip = [](std::size_t at) { return [at](std::string& b) { b[at] ^= 0x5A; }; };
    const auto cut = [](std::size_t size) { return [size](std::string& b) { b.resize(size); }; };
    // The payload alone: the 8 bytes taken off are the length in front and the checksum behind.
    const uint32_t f1Length = static_cast<uint32_t>(f2 - f1 - 8);
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        std::string says;
    };
    // The byte named is where the unreadable part begins, not where the file ends. A cut at f1 +
    // 10 leaves the length and six payload bytes, and the error points at f1 + 4, the payload's
    // start; a cut at f2 - 1 leaves three bytes of the checksum and points at f2 - 4. Flipping f1
    // + 3 changes the length's top byte, so the size is refused at f1 before any payload is read.
    const Case cases[] = {
        {"another file", [](std::string& b) { b = "PK\x03\x04 a zip file"; },
         "header (byte 0): not a Ridgeline recording"},
        {"version 0", version(0), "header (byte 8): version 0; this game reads version 1"},
        {"version 2", version(2), "header (byte 8): version 2; this game reads version 1"},
        {"version 2^32-1", version(0xFFFFFFFFu), "header (byte 8): version 4294967295"},
        {"cut inside the magic", cut(5), "header (byte 0): not a Ridgeline recording"},
        {"cut inside the header", cut(14), "header (byte 14): the file ends inside the key count"},
        {"a flipped byte of the identity", flip(20),
         "header (byte " + std::to_string(frameStarts[0] - 4) + "): the header does not match its checksum"},
        {"cut inside a frame's length", cut(f1 + 2),
         "frame 1 (byte " + std::to_string(f1) + "): the file ends inside the frame's length"},
        {"cut inside a frame", cut(f1 + 10),
         "frame 1 (byte " + std::to_string(f1 + 4) + "): the file ends inside the frame"},
        {"cut inside a checksum", cut(f2 - 1),
         "frame 1 (byte " + std::to_string(f2 - 4) + "): the file ends inside the checksum"},
        {"a flipped byte of a frame", flip(f1 + 30),
         "frame 1 (byte " + std::to_string(f2 - 4) + "): the frame does not match its checksum"},
        {"a flipped byte of a checksum", flip(f2 - 2),
         "frame 1 (byte " + std::to_string(f2 - 4) + "): the frame does not match its checksum"},
        {"a frame's length made huge", flip(f1 + 3),
         "frame 1 (byte " + std::to_string(f1) + "): a frame of "},
        {"a frame's length one short",
         [&](std::string& b) {
             // With the length one short, the reader looks for the checksum at f2 - 5 and takes
             // the last payload byte as its first. Only the low two bytes are rewritten, which is
             // enough while the sample frame is shorter than 65536 bytes.
             b[f1] = static_cast<char>((f1Length - 1) & 0xFF);
             b[f1 + 1] = static_cast<char>((f1Length - 1) >> 8);
         },
         "frame 1 (byte " + std::to_string(f2 - 5) + "): the frame does not match its checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        WriteBytes(file, bytes);
        try {
            ReadRecording(file);
            ADD_FAILURE() << "read without an error";
        } catch (const RecordingError& e) {
            EXPECT_THAT(e.what(), HasSubstr(file.string() + ": " + c.says));
        }
    }
}

TEST_F(InputRecordingTest, AFrameWhoseChecksumHoldsButWhoseValuesCannotBeIsRefused) {
    // Written by hand: a frame whose pointer phase is 9, with a checksum that matches.
    WriteSample();
    RecordedFrame frame;
    frame.input.pointers = {{3, 1.0f, 2.0f, PointerPhase::Held, false}};
    {
        // Opening the same path replaces the sample file with a single frame. The identity is the
        // same text as in WriteSample, so the header keeps its length and frameStarts[0] still
        // marks the frame.
        RecordingWriter writer(file, "ridgeline 1.2.3");
        writer.Append(frame);
    }
    std::string withPointer = ReadBytes(file);
    // The phase is the pointer's 13th byte; its place from the frame's end: 1 claim, 2 text count,
    // 4 checksum.
    const std::size_t phase = withPointer.size() - 4 - 2 - 1 - 1;
    // Guards the offset worked out above: if the layout changes, the test stops here instead of
    // altering some other byte.
    ASSERT_EQ(withPointer[phase], static_cast<char>(PointerPhase::Held));
    withPointer[phase] = 9;
    // The checksum again, over the frame's payload, so that only the value is wrong.
    const std::size_t payload = frameStarts[0] + 4;
    const std::string body = withPointer.substr(payload, withPointer.size() - 4 - payload);
    // The common CRC-32, bit by bit, worked out here apart from the engine's code. It has to agree
    // with the reader's, or the frame would be refused for its checksum and the phase would not be
    // reached.
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : body) {
        // The cast keeps a byte above 0x7F from being sign-extended where char is signed, which
        // would disturb the upper 24 bits.
        crc ^= static_cast<uint8_t>(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1u) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i)
        withPointer[withPointer.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    WriteBytes(file, withPointer);
    try {
        ReadRecording(file);
        ADD_FAILURE() << "read without an error";
    } catch (const RecordingError& e) {
        EXPECT_THAT(e.what(), HasSubstr(file.string() + ": frame 0 (byte " + std::to_string(phase) +
                                        "): a pointer's phase is 9, not 0 to 3"));
    }
}

TEST_F(InputRecordingTest, AFileThatCannotBeMadeOrReadSaysWhich) {
    // The parent folder does not exist, and the writer is expected to throw rather than create it.
    EXPECT_THROW(RecordingWriter(folder.Path() / "missing" / "run.rec", "x"), RecordingError);
    try {
        ReadRecording(folder.Path() / "missing.rec");
        ADD_FAILURE() << "read without an error";
    } catch (const RecordingError& e) {
        EXPECT_THAT(e.what(), HasSubstr((folder.Path() / "missing.rec").string() + ": cannot be read"));
    }
}

} // namespace
} // namespace rl::test
