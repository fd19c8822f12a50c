/*
 * Converts model files to JSON and back. RunModelCommand turns the type name into a codec and the
 * encoding name into an enum value, then hands both to Dump or Write. Dump goes from file bytes
 * through a decoded std::any to JSON; Write goes from input text through parsed JSON to encoded
 * bytes, and touches the file last. Each step answers the errors it expects with its own message
 * and code, and other standard exceptions end in RunModelCommand's catch as code 1.
 */
#include "app/model_command.h"

#include "engine/serialization/utf8.h"
#include "engine/storage/device_id.h"
#include "engine/storage/durable_file.h"
#include "game/persistence/model_container_codec.h"
#include "game/persistence/model_file.h"

#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <utility>

namespace rl {

namespace {

constexpr std::array<std::pair<std::string_view, ModelFileEncoding>, 4> kEncodings = {{
    {"binary", ModelFileEncoding::Binary},
    {"xml", ModelFileEncoding::Xml},
    {"base64", ModelFileEncoding::Base64},
    {"rijndael", ModelFileEncoding::Rijndael},
}};

// The match is exact, case included: "xml" is found, while "XML" gives nullopt, which
// RunModelCommand answers with 2.
std::optional<ModelFileEncoding> ParseEncoding(std::string_view name) {
    for (const auto& [known, encoding] : kEncodings)
        if (known == name) return encoding;
    return std::nullopt;
}

// Only Rijndael needs the key; the other encodings leave the device id alone.
std::optional<RijndaelKey> KeyFor(ModelFileEncoding encoding, const std::filesystem::path& dataDir) {
    // Callers turn this nullopt into a null key pointer for the codec.
    if (encoding != ModelFileEncoding::Rijndael) return std::nullopt;
    return RijndaelKey::FromDeviceId(DeviceUniqueIdentifier(dataDir));
}

// A full disk or a closed pipe must not pass for a dump or a confirmation.
int Flushed(std::ostream& out, std::ostream& err) {
    // Buffered output may fail only when it is pushed out, so the stream is tested after the
    // flush; a failure from an earlier write is still set and counts too.
    out.flush();
    if (out) return 0;
    err << "cannot write the output\n";
    return 1;
}

int Dump(const ModelCommand& command, const ModelCodec& codec, ModelFileEncoding encoding,
         const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    const std::optional<std::string> bytes = ReadModelFile(command.file);
    if (!bytes) {
        err << "no such file: " << command.file.string() << '\n';
        return 1;
    }
    // Reading must not make a device id: a new one could never decrypt the file anyway.
    if (encoding == ModelFileEncoding::Rijndael && !std::filesystem::exists(DeviceIdPath(dataDir))) {
        err << "no device id in " << dataDir.string()
            << ": encrypted saves of this installation cannot exist\n";
        return 1;
    }
    // Has to stay below the device id check, because KeyFor asks for the id.
    const std::optional<RijndaelKey> key = KeyFor(encoding, dataDir);
    std::any model;
    try {
        model = codec.decode(*bytes, encoding, key ? &*key : nullptr);
    } catch (const SerializationError& e) {
        err << command.file.string() << " does not hold a " << codec.className << " in " << command.encoding
            << ": " << e.what() << '\n';
        return 1;
    }
    // The same codec decodes and prints, since the std::any hides which model class it holds.
    out << codec.toJson(model).dump() << '\n';
    return Flushed(out, err);
}

int Write(const ModelCommand& command, const ModelCodec& codec, ModelFileEncoding encoding,
          const std::filesystem::path& dataDir, std::istream& in, std::ostream& out, std::ostream& err) {
    std::string text;
    try {
        // Input refused here ends with 2, before the key or the file is involved.
        text = ReadAtMost(in, "standard input");
    } catch (const SerializationError& e) {
        err << e.what() << '\n';
        return 2;
    }
    // Only bad() means a broken read; reaching the end of the input also sets stream flags, and
    // that is normal.
    if (in.bad()) {
        err << "cannot read standard input\n";
        return 1;
    }
    // Checked here, so the message says where; the JSON parser's own says only that a byte is bad.
    if (const std::optional<std::size_t> bad = FirstInvalidUtf8(text)) {
        err << "standard input: invalid UTF-8 at byte " << *bad << '\n';
        return 2;
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        err << "the input is not JSON: " << e.what() << '\n';
        return 2;
    }
    // Asked for only after the text has parsed, so malformed JSON returns without involving the
    // device id.
    const std::optional<RijndaelKey> key = KeyFor(encoding, dataDir);
    std::string bytes;
    try {
        bytes = codec.encodeJson(json, encoding, key ? &*key : nullptr);
    } catch (const SerializationError& e) {
        err << "the input is not a " << codec.className << " that can be written in " << command.encoding
            << ": " << e.what() << '\n';
        return 2;
    }
    // The bytes are complete by now, so input refused with 2 leaves the old file alone. An
    // exception here skips the confirmation and becomes code 1. If only the confirmation fails to
    // print, the result is also 1 although the file is written.
    WriteFileDurably(command.file, bytes);
    out << "wrote " << command.file.string() << '\n';
    return Flushed(out, err);
}

} // namespace

int RunModelCommand(const ModelCommand& command, const std::filesystem::path& dataDir, std::istream& in,
                    std::ostream& out, std::ostream& err) {
    // Both names are settled before any file or input is read.
    const ModelCodec* codec = FindModelCodec(command.type);
    if (!codec) {
        err << "unknown model type '" << command.type << "' (CarsData or ConstructionPlacementModel)\n";
        return 2;
    }
    const std::optional<ModelFileEncoding> encoding = ParseEncoding(command.encoding);
    if (!encoding) {
        err << "unknown encoding '" << command.encoding << "' (binary, xml, base64 or rijndael)\n";
        return 2;
    }
    // Everything else that fails is the file or the device id: unreadable, unwritable, or not ours.
    try {
        return command.verb == ModelCommand::Verb::Dump
                   ? Dump(command, *codec, *encoding, dataDir, out, err)
                   : Write(command, *codec, *encoding, dataDir, in, out, err);
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
}

} // namespace rl
