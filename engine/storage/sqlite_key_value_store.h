#pragma once
// The key-value store the game keeps on disk: one SQLite database, one table, every write its own
// committed transaction in WAL mode with full syncs, so a value is on disk when Set* returns.
// A file that is not a usable database is moved aside (never deleted) and a fresh one started.
// When the database cannot be opened at all the store still answers: defaults with a warning for
// reads, false with an error for writes. One thread at a time; other processes may use the same
// file at the same time, each waiting out the others' writes.

#include "engine/storage/stored_value.h"
#include "platform/key_value_store.h"

#include <filesystem>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rl {

// What opening a store may do to the data folder.
enum class StoreAccess {
    // The game and `kv set`: makes the folder and the database when they are missing, and moves a
    // damaged file aside for a fresh one.
    Create,
    // `kv delete`: writes to the database that is there; never makes one or moves one aside.
    Existing,
    // `kv list` and `kv get`: reads only, and leaves the folder exactly as it was, file for file.
    ReadOnly,
};

enum class DeleteResult { Deleted, NoSuchKey, Failed };

class SqliteKeyValueStore final : public IKeyValueStore {
public:
    explicit SqliteKeyValueStore(std::filesystem::path path, StoreAccess access = StoreAccess::Create);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    static std::filesystem::path DefaultPath(const std::filesystem::path& dataDir);

    bool IsOpen() const { return _db != nullptr; }
    const std::filesystem::path& Path() const { return _path; }

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;

    bool SetInt(std::string_view key, int32_t value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) override;
    bool DeleteKey(std::string_view key) override;
    // DeleteKey, telling a key that was removed from one that was never there.
    DeleteResult Delete(std::string_view key);

    // The value under key as the database holds it; nothing when the key is missing or the value
    // cannot be read (the latter with a warning).
    std::optional<StoredValue> Find(std::string_view key);
    // Every readable entry in key order, for inspection tools.
    std::vector<KeyValueEntry> List();

    // What the connection answers to `PRAGMA name` ("journal_mode", "synchronous"), so tests can
    // see the durability the store promises; empty when it cannot be read.
    std::string Pragma(std::string_view name);

private:
    bool PrepareStatements();
    void Close();
    // Steps the lookup of key; true with its row current when the key is there.
    bool Seek(std::string_view key);
    template <class BindValue>
    bool Write(std::string_view action, sqlite3_stmt* statement, std::string_view key, BindValue bindValue);

    std::filesystem::path _path;
    // The path as log lines show it.
    std::string _shownPath;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _list = nullptr;
};

} // namespace rl
