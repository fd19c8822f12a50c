#pragma once
// The imported assets of one Content: made when a load that refers to them is built, shared by
// every file that refers to the same file as the same type, and destroyed once the last holder is
// gone. Holders are the files built: a template holds what it refers to and what the templates
// nested in it hold, until it is unloaded; an asset file holds what it refers to for good (asset
// files stay loaded); a scene built from a scene file takes over what that file holds and keeps it
// until the scene is unloaded. References to a destroyed asset read as null.
//
// Main thread only; the decoding it asks for is ImportDecoder's (import_reference.h).

#include "engine/assets/content_error.h"
#include "engine/core/type_info.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rl {

class Asset;
class World;
struct ParsedContent;

class ImportStore {
public:
    explicit ImportStore(World& world);
    // Destroys what is left; holders that outlive the store (scenes) then hold nothing.
    ~ImportStore();
    ImportStore(const ImportStore&) = delete;
    ImportStore& operator=(const ImportStore&) = delete;

    // Before the build of a load: decodes what its files import and was neither imported before
    // nor decoded on the worker. A file that cannot be imported is an error of its own, and one at
    // each place that refers to it.
    void Decode(const std::filesystem::path& root, std::vector<ParsedContent>& files,
                std::vector<ContentError>& errors) const;
    // When the load is built: makes the assets not made yet, and lets each file hold its imports
    // and those of the templates nested in it.
    void Adopt(const std::vector<ParsedContent>& files);

    // The asset imported from `path` for a reference to a `target`, or null.
    Asset* Find(std::string_view path, TypeId target) const;
    // How many imported assets there are.
    std::size_t Count() const;

    // The holder lets go of what it held.
    void Release(const std::string& holder);
    // What the holder held, for someone else to keep alive (null when it held nothing).
    std::shared_ptr<const void> Take(const std::string& holder);

private:
    using Key = std::pair<std::string, TypeId>; // the file and the asset type made of it
    struct State;
    struct Lease;
    using Holds = std::map<Key, std::shared_ptr<Lease>>;

    std::shared_ptr<Lease> Acquire(const Key& key, const std::shared_ptr<const void>& decoded,
                                   const struct Importer& importer);
    const Holds& HoldsOf(const ParsedContent& file, const std::vector<ParsedContent>& files,
                         std::unordered_map<std::string, Holds>& made);

    std::shared_ptr<State> _state;
    std::unordered_map<std::string, Holds> _holders;
};

} // namespace rl
