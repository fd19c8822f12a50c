#pragma once
// `ridgeline kv ...`: looks at and edits the key-value store in a data folder, for players and
// developers. The command line is parsed by the caller; this runs one parsed command.

#include <filesystem>
#include <iosfwd>
#include <string>

namespace rl {

struct KvCommand {
    enum class Verb { List, Get, Set, Delete };
    // Auto stores an int when the text is a whole 32-bit int, else a float when it is a number the
    // float range holds, else a string; a number out of the float range is refused.
    enum class ValueType { Auto, Int, Float, String };

    Verb verb = Verb::List;
    std::string key;
    std::string value;
    ValueType type = ValueType::Auto;
};

// Runs command on the store in dataDir; only a set creates the folder or the store. Answers the
// exit code: 0 done, 1 failed (no store, no such key, the store cannot be opened or written, out
// cannot be written), 2 the value does not parse as the asked-for type or is out of float range.
// A set or delete is confirmed on out only once it is durable. Keys and values are shown escaped.
int RunKvCommand(const KvCommand& command, const std::filesystem::path& dataDir, std::ostream& out,
                 std::ostream& err);

} // namespace rl
