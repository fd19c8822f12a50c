/*
 * Validates a content folder by building a temporary World on it and passing the folder's listing
 * to its Content. Errors go to one stream and the counts to the other.
 */
#include "engine/assets/validate_content_command.h"

#include "engine/assets/content.h"
#include "engine/assets/content_path.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"

#include <ostream>
#include <string>

namespace rl {
namespace {

std::string Counted(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

} // namespace

int ValidateContentCommand(const std::filesystem::path& root, std::ostream& out, std::ostream& err) {
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        err << root.generic_string() << ": no such content folder\n";
        return 1;
    }
    // Declared before the world because the services hold its address: locals are destroyed in
    // reverse order, so the store outlives the world.
    MemoryKeyValueStore store;
    WorldServices services;
    services.keyValues = &store;
    services.contentRoot = root;
    World world(services);
    ContentListing listing = ListContentFiles(root);
    // Taken now because the listing is moved into Validate below.
    const std::size_t files = listing.files.size();
    const ContentErrors errors = world.GetContent().Validate(std::move(listing));
    for (const ContentError& found : errors.List())
        err << found << '\n';
    out << Counted(files, "file") << ", " << Counted(errors.Total(), "error") << '\n';
    return errors.Empty() ? 0 : 1;
}

} // namespace rl
