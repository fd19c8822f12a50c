/*
 * Writes input frames to a binary file as they are played and reads them back for replay. The file
 * is a header followed by frames, each with its length in front and a checksum behind.
 * RecordingWriter writes the header when constructed and one frame per Append; ParseRecording
 * checks the header, then decodes frames until the bytes run out. The encoders and decoders must
 * agree on field order and widths, since the file does not describe its fields. Failures reach the
 * caller as RecordingError.
 */
#include "engine/input/input_recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace rl {
namespace {

constexpr std::string_view kMagic{"RLREPLAY", 8};
// A frame is a few hundred bytes; more than this is a damaged length, not a frame.
constexpr uint32_t kMaxFrameBytes = 1u << 20;
// Each frame is handed to the system at once, so a crash of the game alone keeps it; a machine
// that dies can lose the frames since the last sync.
constexpr std::size_t kFramesPerSync = 60;
constexpr std::size_t kAxes = static_cast<std::size_t>(InputAxis::Count);
constexpr std::size_t kButtons = static_cast<std::size_t>(InputButton::Count);
static_assert(kKeyCount <= 64, "the keys are written as 64-bit masks");

// The table holds the effect of each byte value, so the loop takes one lookup per byte instead of
// eight steps. It is built on the first call. Empty input gives 0.
uint32_t Crc32(std::string_view bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<uint8_t>(byte)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Little-endian, whatever the machine.
struct Out {
    std::string bytes;

    // Writes the lowest `size` bytes, lowest first: 0x0102 in two bytes becomes 02 01. Higher
    // bytes of a larger value are dropped.
    void Unsigned(uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
    void U8(uint8_t v) { Unsigned(v, 1); }
    void U16(uint16_t v) { Unsigned(v, 2); }
    void U32(uint32_t v) { Unsigned(v, 4); }
    void U64(uint64_t v) { Unsigned(v, 8); }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
    // The length goes first, in `lengthSize` bytes, and there is no terminator, so the text may
    // hold null bytes.
    void Text(std::string_view text, int lengthSize) {
        Unsigned(text.size(), lengthSize);
        bytes.append(text);
    }
};

// Reads one part of the file (the header or a frame), naming it and the offset in its errors.
struct In {
    std::string_view bytes;
    std::size_t offset; // of bytes[0] in the file
    // A reference, so the string must outlive the reader.
    const std::string& name;
    std::string part;
    std::size_t at = 0;

    // `where` counts from the start of this part; adding `offset` makes the reported byte a
    // position in the file.
    [[noreturn]] void Fail(const std::string& what, std::size_t where) const {
        throw RecordingError(name + ": " + part + " (byte " + std::to_string(offset + where) + "): " + what);
    }
    uint64_t Unsigned(int size, const char* what) {
        // `at` never passes the end, so this subtraction cannot wrap, whereas `at + size` could
        // with a huge size.
        if (bytes.size() - at < static_cast<std::size_t>(size))
            Fail("the file ends inside the " + std::string(what), at);
        uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= uint64_t(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
        at += static_cast<std::size_t>(size);
        return value;
    }
    uint8_t U8(const char* what) { return static_cast<uint8_t>(Unsigned(1, what)); }
    uint16_t U16(const char* what) { return static_cast<uint16_t>(Unsigned(2, what)); }
    uint32_t U32(const char* what) { return static_cast<uint32_t>(Unsigned(4, what)); }
    uint64_t U64(const char* what) { return Unsigned(8, what); }
    float F32(const char* what) { return std::bit_cast<float>(U32(what)); }
    double F64(const char* what) { return std::bit_cast<double>(U64(what)); }
    // The view points into the caller's bytes and is valid only as long as they are.
    std::string_view Bytes(std::size_t size, const char* what) {
        if (bytes.size() - at < size) Fail("the file ends inside the " + std::string(what), at);
        const std::string_view taken = bytes.substr(at, size);
        at += size;
        return taken;
    }
    std::string Text(int lengthSize, const char* what) {
        // Bytes checks the length against what is left before the string is allocated, so a
        // damaged length fails without asking for gigabytes.
        const std::size_t size = Unsigned(lengthSize, what);
        return std::string(Bytes(size, what));
    }
    // A checksum over everything read since `from`.
    void CheckSum(std::size_t from, const char* what) {
        // Computed before U32 reads the stored sum, because that read moves `at`; `where` keeps
        // the sum's own position for the error.
        const uint32_t expected = Crc32(bytes.substr(from, at - from));
        const std::size_t where = at;
        if (U32("checksum") != expected)
            Fail(std::string(what) + " does not match its checksum: the file is damaged", where);
    }
};

// The payload is built first, as its length and checksum are known only then. Without pointers or
// text it takes 61 bytes plus 4 for each axis and 1 for each button; each pointer adds 14, each
// text entry 5 plus its characters. A change of order or width here needs the same change in
// DecodeFramePayload and a new kRecordingVersion, or older files would be misread.
std::string EncodeFrame(const RecordedFrame& frame) {
    Out out;
    out.F64(frame.delta);
    out.U32(static_cast<uint32_t>(frame.loadsFinished));
    const InputState& input = frame.input;
    for (const float axis : input.axes)
        out.F32(axis);
    for (const ButtonState& button : input.buttons)
        out.U8(static_cast<uint8_t>((button.held ? 1 : 0) | (button.pressed ? 2 : 0) |
                                    (button.released ? 4 : 0)));
    out.U64(input.keysHeld.to_ullong());
    out.U64(input.keysPressed.to_ullong());
    out.U64(input.keysReleased.to_ullong());
    const JoystickView& joystick = input.joystick;
    out.U8(joystick.visible ? 1 : 0);
    for (const float value :
         {joystick.centreX, joystick.centreY, joystick.knobX, joystick.knobY, joystick.radius})
        out.F32(value);
    out.U16(static_cast<uint16_t>(input.pointers.size()));
    for (const Pointer& pointer : input.pointers) {
        out.U32(pointer.id);
        out.F32(pointer.x);
        out.F32(pointer.y);
        out.U8(static_cast<uint8_t>(pointer.phase));
        out.U8(pointer.claimed ? 1 : 0);
    }
    out.U16(static_cast<uint16_t>(input.text.size()));
    for (const TextInput& text : input.text) {
        out.U8(static_cast<uint8_t>(text.kind));
        out.Text(text.characters, 4);
    }
    Out framed;
    framed.U32(static_cast<uint32_t>(out.bytes.size()));
    framed.bytes += out.bytes;
    // Covers the payload without the length in front of it, as ParseRecording expects when it
    // checks from byte 4.
    framed.U32(Crc32(out.bytes));
    return framed.bytes;
}

bool Flag(In& in, const char* what) {
    const uint8_t value = in.U8(what);
    // The byte is already read, so the error points one back from `at`.
    if (value > 1) in.Fail(std::string(what) + " is " + std::to_string(value) + ", not 0 or 1", in.at - 1);
    return value == 1;
}

// Reads the fields in the order EncodeFrame writes them. Values that no encoder writes, such as a
// button state above 7, are refused even though the checksum matched.
RecordedFrame DecodeFramePayload(In& in) {
    RecordedFrame frame;
    frame.delta = in.F64("delta");
    frame.loadsFinished = in.U32("loads finished");
    InputState& input = frame.input;
    for (float& axis : input.axes)
        axis = in.F32("axes");
    for (ButtonState& button : input.buttons) {
        const uint8_t bits = in.U8("buttons");
        if (bits > 7) in.Fail("a button's state is " + std::to_string(bits) + ", not 0 to 7", in.at - 1);
        button = {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    }
    for (std::bitset<kKeyCount>* keys : {&input.keysHeld, &input.keysPressed, &input.keysReleased}) {
        const uint64_t mask = in.U64("keys");
        // Shifting a 64-bit value by 64 is undefined, hence the size test first. The mask is 8
        // bytes, so the error points at its start.
        if (kKeyCount < 64 && (mask >> kKeyCount) != 0) in.Fail("a key beyond the last is set", in.at - 8);
        *keys = std::bitset<kKeyCount>(mask);
    }
    JoystickView& joystick = input.joystick;
    joystick.visible = Flag(in, "joystick's visibility");
    for (float* value :
         {&joystick.centreX, &joystick.centreY, &joystick.knobX, &joystick.knobY, &joystick.radius})
        *value = in.F32("joystick");
    const uint16_t pointers = in.U16("pointer count");
    for (uint16_t i = 0; i < pointers; ++i) {
        Pointer pointer;
        pointer.id = in.U32("pointer");
        pointer.x = in.F32("pointer");
        pointer.y = in.F32("pointer");
        const uint8_t phase = in.U8("pointer");
        // Checked before the cast, so that no Pointer carries a phase outside the enum.
        if (phase > static_cast<uint8_t>(PointerPhase::Cancelled))
            in.Fail("a pointer's phase is " + std::to_string(phase) + ", not 0 to 3", in.at - 1);
        pointer.phase = static_cast<PointerPhase>(phase);
        pointer.claimed = Flag(in, "pointer's claim");
        input.pointers.push_back(pointer);
    }
    const uint16_t texts = in.U16("text count");
    for (uint16_t i = 0; i < texts; ++i) {
        const uint8_t kind = in.U8("text");
        if (kind > static_cast<uint8_t>(TextInputKind::Submit))
            in.Fail("a text entry's kind is " + std::to_string(kind) + ", not 0 to 2", in.at - 1);
        input.text.push_back({static_cast<TextInputKind>(kind), in.Text(4, "text")});
    }
    return frame;
}

// Magic, version, the three counts, the content identity, then a checksum over all of these. The
// counts let a reader refuse a file whose frames hold another number of axes, buttons or keys.
std::string EncodeHeader(std::string_view contentIdentity) {
    Out out;
    out.bytes.append(kMagic);
    out.U32(kRecordingVersion);
    out.U8(static_cast<uint8_t>(kAxes));
    out.U8(static_cast<uint8_t>(kButtons));
    out.U8(static_cast<uint8_t>(kKeyCount));
    // Cut to 65535 bytes, the most its two-byte length can tell.
    out.Text(contentIdentity.substr(0, 0xFFFF), 2);
    out.U32(Crc32(out.bytes));
    return out.bytes;
}

// A write may take only part of the bytes, so the rest is offered again; one interrupted by a
// signal is simply repeated.
void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw std::system_error(errno ? errno : EIO, std::generic_category());
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

// An existing file at `path` is emptied. The header is synced before the constructor returns.
RecordingWriter::RecordingWriter(std::filesystem::path path, std::string_view contentIdentity)
    : _path(std::move(path)) {
    _fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (_fd < 0) throw RecordingError(_path.string() + ": cannot be written: " + std::strerror(errno));
    // The destructor does not run when a constructor throws, so the descriptor is closed in the
    // handler.
    try {
        WriteAll(_fd, EncodeHeader(contentIdentity));
        if (::fdatasync(_fd) != 0) throw std::system_error(errno, std::generic_category());
        // The folder too, so that the file's name outlives a machine that dies now.
        const std::filesystem::path folder = _path.has_parent_path() ? _path.parent_path() : ".";
        if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    } catch (const std::system_error& e) {
        ::close(_fd);
        throw RecordingError(_path.string() + ": its header cannot be written: " + e.code().message());
    }
}

// Syncs the frames written since the last full group of kFramesPerSync.
RecordingWriter::~RecordingWriter() {
    ::fdatasync(_fd);
    ::close(_fd);
}

void RecordingWriter::Append(const RecordedFrame& frame) {
    try {
        // The count goes up only after the write, so a failed write is reported under the frame's
        // number from 0, as ParseRecording numbers them.
        WriteAll(_fd, EncodeFrame(frame));
        if (++_frames % kFramesPerSync == 0 && ::fdatasync(_fd) != 0)
            throw std::system_error(errno, std::generic_category());
    } catch (const std::system_error& e) {
        throw RecordingError(_path.string() + ": frame " + std::to_string(_frames) +
                             " cannot be written: " + e.code().message());
    }
}

// Throws at the first thing wrong, so a caller gets the whole recording or none of it. A header
// with no frames after it is valid and gives an empty list.
Recording ParseRecording(std::string_view bytes, const std::string& name) {
    Recording recording;
    In header{bytes, 0, name, "header"};
    // Takes at most what is there, so a file shorter than the magic is reported as not a recording
    // instead of as cut short.
    if (header.Bytes(std::min(bytes.size(), kMagic.size()), "magic") != kMagic)
        header.Fail("not a Ridgeline recording (it does not start with " + std::string(kMagic) + ")", 0);
    // Before the checksum: another version's header may be laid out otherwise.
    recording.version = header.U32("version");
    if (recording.version != kRecordingVersion)
        header.Fail("version " + std::to_string(recording.version) + "; this game reads version " +
                        std::to_string(kRecordingVersion),
                    kMagic.size());
    const uint8_t axes = header.U8("axis count"), buttons = header.U8("button count"),
                  keys = header.U8("key count");
    recording.contentIdentity = header.Text(2, "content identity");
    header.CheckSum(0, "the header");
    // Compared after the checksum, so a damaged count is reported as damage and not as another
    // game's layout. The counts start at byte 12, after 8 of magic and 4 of version.
    if (axes != kAxes || buttons != kButtons || keys != kKeyCount)
        header.Fail("recorded " + std::to_string(axes) + " axes, " + std::to_string(buttons) +
                        " buttons and " + std::to_string(keys) + " keys; this game has " +
                        std::to_string(kAxes) + ", " + std::to_string(kButtons) + " and " +
                        std::to_string(kKeyCount),
                    kMagic.size() + 4);
    std::size_t offset = header.at;
    while (offset < bytes.size()) {
        In frame{bytes.substr(offset), offset, name, "frame " + std::to_string(recording.frames.size())};
        const uint32_t size = frame.U32("frame's length");
        // Tested before the payload is taken, because the checksum does not cover the length.
        if (size > kMaxFrameBytes)
            frame.Fail("a frame of " + std::to_string(size) + " bytes: the file is damaged", 0);
        // The payload gets its own reader, which cannot run into the checksum or the next frame.
        // It starts 4 bytes in, after the length, so its errors still name positions in the file.
        In payload{frame.Bytes(size, "frame"), offset + 4, name, frame.part};
        frame.CheckSum(4, "the frame");
        recording.frames.push_back(DecodeFramePayload(payload));
        // A payload longer than its fields passes its checksum, so only this test catches it.
        if (payload.at != size)
            payload.Fail("bytes left over after the frame: the file is damaged", payload.at);
        // Length, payload and checksum together: a payload of 200 bytes moves on by 208.
        offset += frame.at;
    }
    return recording;
}

// Holds the whole file in memory while parsing. An empty file gets as far as ParseRecording, which
// refuses it for its missing magic.
Recording ReadRecording(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw RecordingError(path.string() + ": cannot be read: " + std::strerror(errno));
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) throw RecordingError(path.string() + ": cannot be read");
    return ParseRecording(bytes.str(), path.string());
}

} // namespace rl
