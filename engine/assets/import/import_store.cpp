/*
 * Keeps one asset in the world for each pair of file and asset type, counted by shared leases.
 * Decode runs first and fills in the data of imports that have no entry yet; Adopt then turns that
 * data into assets and gives each file a map of leases, those of its nested templates included.
 * Release and Take end or hand over such a map, and when the last copy of a lease goes, its
 * destructor has the shared State destroy the asset.
 */
#include "engine/assets/import/import_store.h"

#include "engine/assets/import/import_reference.h"
#include "engine/assets/import/importers.h"
#include "engine/assets/parsed_content.h"
#include "engine/core/errors.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <set>

namespace rl {

// The assets and who holds them. Leases keep it only weakly, so a holder that outlives the store
// (a scene of a world whose content went first) lets go of nothing.
struct ImportStore::State {
    explicit State(World& owner)
        : world(owner) {}

    struct Entry {
        Asset* asset = nullptr;
        // Weak, because a strong pointer here would keep the count above zero, and letting go of
        // the last holder would not destroy the asset.
        std::weak_ptr<Lease> lease;
    };

    void Drop(const Key& key) {
        auto it = entries.find(key);
        if (it == entries.end()) return;
        Asset* asset = it->second.asset;
        entries.erase(it);
        world.DestroyAsset(*asset);
    }

    World& world;
    std::map<Key, Entry> entries;
};

// While one lives, its asset does; the last one to go destroys it.
struct ImportStore::Lease {
    Lease(std::weak_ptr<State> owner, Key held)
        : state(std::move(owner))
        , key(std::move(held)) {}
    ~Lease() {
        if (std::shared_ptr<State> owner = state.lock()) owner->Drop(key);
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    std::weak_ptr<State> state;
    Key key;
};

ImportStore::ImportStore(World& world)
    : _state(std::make_shared<State>(world)) {}

ImportStore::~ImportStore() {
    // Leases held only here go first and drop their assets through the state while it is alive;
    // the loop then destroys those still held elsewhere.
    _holders.clear();
    for (auto& [key, entry] : _state->entries)
        _state->world.DestroyAsset(*entry.asset);
    _state->entries.clear();
}

void ImportStore::Decode(const std::filesystem::path& root, std::vector<ParsedContent>& files,
                         std::vector<ContentError>& errors) const {
    ImportDecoder decoder(root);
    std::set<std::pair<std::string, const Importer*>> reported;
    for (ParsedContent& file : files) {
        for (ImportReference& import : file.imports) {
            if (_state->entries.count({import.path, import.importer->type})) continue;
            decoder.Decode(import);
            if (!import.error) continue;
            // Two files that each name one broken file once give three errors: one for the file
            // itself, and one at each place.
            if (reported.insert({import.path, import.importer}).second) errors.push_back(*import.error);
            errors.push_back({file.path, import.pointer,
                              "expected " + std::string(import.importer->kind) + " that imports, found " +
                                  Json(import.path).dump() + ", which does not: " + import.error->message});
        }
    }
}

void ImportStore::Adopt(const std::vector<ParsedContent>& files) {
    std::unordered_map<std::string, Holds> made;
    for (const ParsedContent& file : files)
        HoldsOf(file, files, made);
    // New leases are acquired before a holder's old ones are replaced, so an asset in both sets is
    // not destroyed and made again.
    for (auto& [holder, holds] : made)
        if (!holds.empty()) _holders[holder] = std::move(holds);
}

const ImportStore::Holds& ImportStore::HoldsOf(const ParsedContent& file,
                                               const std::vector<ParsedContent>& files,
                                               std::unordered_map<std::string, Holds>& made) {
    if (auto done = made.find(file.path); done != made.end()) return done->second;
    Holds holds;
    for (const ImportReference& import : file.imports) {
        Key key{import.path, import.importer->type};
        if (!holds.count(key)) holds.emplace(key, Acquire(key, import.decoded, *import.importer));
    }
    // A template nested in this one is copied into it, references to imported assets included.
    // Nesting has no cycles by now: the load's checks refused them.
    for (const ContentDependency& dependency : file.dependencies) {
        if (dependency.kind != ContentDependency::Kind::NestedTemplate) continue;
        auto inLoad = std::find_if(files.begin(), files.end(),
                                   [&](const ParsedContent& other) { return other.path == dependency.path; });
        if (inLoad != files.end()) {
            const Holds& nested = HoldsOf(*inLoad, files, made);
            // Shares the leases and makes no new assets: if A nests B and B imports an image,
            // unloading B leaves the image alive while A holds it.
            holds.insert(nested.begin(), nested.end());
        } else if (auto loaded = _holders.find(dependency.path); loaded != _holders.end()) {
            holds.insert(loaded->second.begin(), loaded->second.end());
        }
    }
    return made[file.path] = std::move(holds);
}

std::shared_ptr<ImportStore::Lease>
ImportStore::Acquire(const Key& key, const std::shared_ptr<const void>& decoded, const Importer& importer) {
    if (auto it = _state->entries.find(key); it != _state->entries.end())
        if (std::shared_ptr<Lease> lease = it->second.lease.lock()) return lease;
    // Decode skips a file that already has an entry, so its data may be null here. That works only
    // while a lease on it lives: the last holder must not let go between Decode and Adopt.
    if (!decoded)
        throw InvalidOperationError("Imported file " + key.first + " was not decoded before its build.");
    Asset& asset = _state->world.CreateAsset(importer.type, key.first);
    importer.adopt(asset, decoded);
    auto lease = std::make_shared<Lease>(_state, key);
    _state->entries[key] = {&asset, lease};
    return lease;
}

Asset* ImportStore::Find(std::string_view path, TypeId target) const {
    // Entries are keyed by the type the importer makes, which may differ from the target, as when
    // a reference asks for Asset itself.
    const Importer* importer = FindImporter(path, target);
    if (!importer) return nullptr;
    auto it = _state->entries.find({std::string(path), importer->type});
    return it == _state->entries.end() ? nullptr : it->second.asset;
}

std::size_t ImportStore::Count() const {
    return _state->entries.size();
}

void ImportStore::Release(const std::string& holder) {
    _holders.erase(holder);
}

std::shared_ptr<const void> ImportStore::Take(const std::string& holder) {
    auto it = _holders.find(holder);
    if (it == _holders.end()) return nullptr;
    // Moving the map keeps its leases alive, so no asset is destroyed on the way.
    auto kept = std::make_shared<const Holds>(std::move(it->second));
    _holders.erase(it);
    return kept;
}

} // namespace rl
