#pragma once
// `ridgeline model dump|write ...`: shows a model file as JSON and writes one from JSON, in any
// of the encodings the game's serializers use, so a player's save can be looked at and repaired.
// The command line is parsed by the caller; this runs one parsed command.

#include <filesystem>
#include <iosfwd>
#include <string>

namespace rl {

struct ModelCommand {
    enum class Verb { Dump, Write };

    Verb verb = Verb::Dump;
    // A model class name: "CarsData" or "ConstructionPlacementModel".
    std::string type;
    // "binary", "xml", "base64" or "rijndael".
    std::string encoding;
    std::filesystem::path file;
};

// Dump prints the model in file as one line of JSON with member names as keys; write reads such
// JSON from in, every member and no other, and replaces file durably, or leaves it untouched when
// the model is over a limit of serialization_limits.h or has text the encoding cannot carry.
// Rijndael files are keyed by the device id of dataDir, which is never printed. Answers the exit
// code: 0 done, 1 the file (or in, or out) cannot be read or written, 2 an unknown type or
// encoding, or input that is not the JSON of a model of the type that can be written.
int RunModelCommand(const ModelCommand& command, const std::filesystem::path& dataDir, std::istream& in,
                    std::ostream& out, std::ostream& err);

} // namespace rl
