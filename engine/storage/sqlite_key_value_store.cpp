#include "engine/storage/sqlite_key_value_store.h"

#include "engine/core/escape_for_display.h"
#include "engine/core/log.h"
#include "engine/storage/durable_file.h"

#include <fmt/chrono.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>
#include <utility>

namespace rl {

namespace {

// Long enough to ride out another process (the kv command, a second game) committing a write.
constexpr int kBusyTimeoutMs = 2000;

// STRICT keeps each value's storage class exactly as written: "42" stays text, 42 an integer.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";

bool IsCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
    return path.string() + suffix;
}

// Runs sql to its end; answer receives the first column of the first row (empty without rows).
int QueryText(sqlite3* db, const char* sql, std::string& answer, std::string& reason) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    answer.clear();
    bool first = true;
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW && first) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            if (text) answer = text;
            first = false;
        }
    }
    if (code == SQLITE_DONE)
        code = SQLITE_OK;
    else
        reason = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return code;
}

// Turning a new database to WAL upgrades a read lock to a write lock, and SQLite answers "busy" to
// that at once instead of calling the busy handler (waiting could deadlock two upgraders). So when
// several processes open a new store together, all but one would fail; here they wait in turn, as
// long as the busy timeout lets any other statement wait.
int SwitchToWal(sqlite3* db, std::string& answer, std::string& reason) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (auto pause = std::chrono::milliseconds(1);;
         pause = std::min(pause * 2, std::chrono::milliseconds(20))) {
        const int code = QueryText(db, "PRAGMA journal_mode=WAL", answer, reason);
        if (!IsBusy(code) || std::chrono::steady_clock::now() >= deadline) return code;
        std::this_thread::sleep_for(pause);
    }
}

// Makes commits durable: WAL, with the log synced on every commit.
int Configure(sqlite3* db, std::string& reason) {
    std::string answer;
    if (int code = SwitchToWal(db, answer, reason)) return code;
    if (answer != "wal") {
        reason = "journal mode is '" + answer + "', not 'wal'";
        return SQLITE_ERROR;
    }
    if (int code = QueryText(db, "PRAGMA synchronous=FULL", answer, reason)) return code;
    if (int code = QueryText(db, "PRAGMA synchronous", answer, reason)) return code;
    if (answer != "2") {
        reason = "synchronous is " + answer + ", not 2 (FULL)";
        return SQLITE_ERROR;
    }
    return QueryText(db, kCreateTable, answer, reason);
}

struct OpenResult {
    sqlite3* db = nullptr;
    int code = SQLITE_OK;
    std::string reason;
};

// On failure db is null, and code and reason say why.
OpenResult Connect(const std::filesystem::path& path, int flags) {
    OpenResult result;
    // No per-connection mutex: the store is used from one thread at a time.
    result.code = sqlite3_open_v2(path.c_str(), &result.db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result.code == SQLITE_OK) {
        sqlite3_busy_timeout(result.db, kBusyTimeoutMs);
        return result;
    }
    result.reason = result.db ? sqlite3_errmsg(result.db) : sqlite3_errstr(result.code);
    sqlite3_close(result.db);
    result.db = nullptr;
    return result;
}

// The database is a handful of small rows, so the full scan is cheap.
int QuickCheck(sqlite3* db, std::string& reason) {
    std::string answer;
    // One problem is enough to know; its report spans lines, and log messages keep to one.
    int code = QueryText(db, "PRAGMA quick_check(1)", answer, reason);
    if (code == SQLITE_OK && answer != "ok") {
        std::replace(answer.begin(), answer.end(), '\n', ' ');
        reason = "quick_check reports: " + answer;
        code = SQLITE_CORRUPT;
    }
    return code;
}

// Checks an existing file through a read-only connection: a closing writer may fold its log into
// the file or drop it, and a damaged file should be moved aside exactly as it was found. Failures
// other than damage are left for the read-write open to report.
int CheckExisting(const std::filesystem::path& path, std::string& reason) {
    if (!Exists(path)) return SQLITE_OK;
    OpenResult check = Connect(path, SQLITE_OPEN_READONLY);
    if (check.code != SQLITE_OK) return check.code;
    const int code = QuickCheck(check.db, reason);
    sqlite3_close(check.db);
    return code;
}

// Closes the connection when the open failed part way.
OpenResult Finish(OpenResult result) {
    if (result.code != SQLITE_OK) {
        sqlite3_close(result.db);
        result.db = nullptr;
    }
    return result;
}

OpenResult NoDatabase() {
    return {nullptr, SQLITE_CANTOPEN, "there is no database file"};
}

// Next to the damaged file, stamped with the time, and never over an earlier one.
std::filesystem::path AsidePath(const std::filesystem::path& path) {
    const std::string stamped =
        fmt::format("{}.corrupt-{:%Y%m%d-%H%M%S}", path.string(), fmt::localtime(std::time(nullptr)));
    std::filesystem::path aside = stamped;
    std::error_code error;
    for (int n = 2; std::filesystem::exists(aside, error); ++n)
        aside = fmt::format("{}-{}", stamped, n);
    return aside;
}

// Keeps the player's data for inspection instead of deleting it. The log goes along: a stale
// log left beside a fresh database would be replayed into it. Answers why it could not.
std::optional<std::string> MoveAside(const std::filesystem::path& path, const std::string& reason) {
    const std::filesystem::path aside = AsidePath(path);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path from = WithSuffix(path, suffix);
        if (*suffix && !Exists(from)) continue;
        std::error_code error;
        std::filesystem::rename(from, WithSuffix(aside, suffix), error);
        if (error)
            return fmt::format("it is not a usable database ({}) and cannot be moved aside to {}: {}", reason,
                               EscapeForDisplay(WithSuffix(aside, suffix).string()), error.message());
    }
    log::Warning(nullptr, "{} was not a usable database ({}); moved it aside to {} and started a fresh one",
                 EscapeForDisplay(path.string()), reason, EscapeForDisplay(aside.string()));
    return std::nullopt;
}

OpenResult OpenForWriting(const std::filesystem::path& path, StoreAccess access) {
    int flags = SQLITE_OPEN_READWRITE;
    if (access == StoreAccess::Create) {
        std::error_code error;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
        if (error) return {nullptr, SQLITE_CANTOPEN, "cannot create its folder: " + error.message()};
        flags |= SQLITE_OPEN_CREATE;
    } else if (!Exists(path)) {
        return NoDatabase();
    }
    std::string damage;
    if (IsCorruption(CheckExisting(path, damage))) {
        if (access != StoreAccess::Create)
            return {nullptr, SQLITE_CORRUPT, "it is not a usable database (" + damage + ")"};
        if (auto failure = MoveAside(path, damage)) return {nullptr, SQLITE_CANTOPEN, std::move(*failure)};
    }
    OpenResult result = Connect(path, flags);
    if (result.code == SQLITE_OK) result.code = Configure(result.db, result.reason);
    return Finish(std::move(result));
}

// An in-memory database cannot have a log, so the copy is marked as a rollback-journal database:
// the two file format bytes at offsets 18 and 19 are all that tells the modes apart.
OpenResult OpenCopy(const std::string& bytes) {
    OpenResult result = Connect(":memory:", SQLITE_OPEN_READWRITE);
    if (result.code != SQLITE_OK) return result;
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (!image) return Finish({result.db, SQLITE_NOMEM, "out of memory"});
    std::memcpy(image, bytes.data(), bytes.size());
    image[18] = image[19] = 1;
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    // SQLite frees the image when it closes the database, or here when it refuses it.
    result.code = sqlite3_deserialize(result.db, "main", image, size, size,
                                      SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (result.code != SQLITE_OK) result.reason = sqlite3_errmsg(result.db);
    return Finish(std::move(result));
}

bool IsWalDatabase(std::string_view bytes) {
    constexpr std::string_view kMagic("SQLite format 3\0", 16);
    return bytes.size() >= 100 && bytes.starts_with(kMagic) && bytes[18] == 2 && bytes[19] == 2;
}

// A read-only connection to a WAL database makes its -wal and -shm files when they are missing, and
// leaves them behind: it may not checkpoint, so it cannot tell that no one else uses them. Where
// they are (another program has the store open, or one was killed with writes in its log) a reader
// uses them. Where there is no log, everything committed is in the file itself, and the file only
// changes through a log; so a copy read while no log appeared is the database, and a look at it
// leaves the folder as it was.
OpenResult ConnectForReading(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return NoDatabase();
    const std::filesystem::path log = WithSuffix(path, "-wal");
    // Only a regular file is copied: a device or a pipe in its place may have no end.
    if (std::filesystem::is_regular_file(status) && !Exists(log)) {
        std::optional<std::string> bytes;
        try {
            bytes = ReadWholeFile(path);
        } catch (const std::system_error& failure) {
            return {nullptr, SQLITE_CANTOPEN, failure.what()};
        }
        if (!bytes) return NoDatabase();
        if (IsWalDatabase(*bytes) && !Exists(log)) return OpenCopy(*bytes);
    }
    return Connect(path, SQLITE_OPEN_READONLY);
}

// A damaged file is reported and left as it is: moving it aside is for the next open that writes.
OpenResult OpenForReading(const std::filesystem::path& path) {
    OpenResult result = ConnectForReading(path);
    if (result.code == SQLITE_OK) result.code = QuickCheck(result.db, result.reason);
    if (IsCorruption(result.code)) result.reason = "it is not a usable database (" + result.reason + ")";
    return Finish(std::move(result));
}

// Resets a statement when a call is done with it, so no call leaves a read open between calls.
// Every use binds all parameters again, so the bindings need no clearing.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement)
        : _statement(statement) {}
    ~StatementUse() { sqlite3_reset(_statement); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* _statement;
};

// The caller's text outlives the statement's use of it, so SQLite need not copy it. An empty view
// may have no data at all, which SQLite would bind as NULL instead of "".
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

std::optional<StoredValue> ColumnValue(sqlite3_stmt* statement, int column, std::string_view key) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return StoredValue(int64_t{sqlite3_column_int64(statement, column)});
    case SQLITE_FLOAT:
        return StoredValue(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return StoredValue(ColumnText(statement, column));
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const std::byte*>(sqlite3_column_blob(statement, column));
        const auto size = static_cast<size_t>(sqlite3_column_bytes(statement, column));
        return StoredValue(bytes ? Blob{{bytes, bytes + size}} : Blob{});
    }
    default:
        log::Warning(nullptr, "key '{}' holds no value; reading it as missing", EscapeForDisplay(key));
        return std::nullopt;
    }
}

} // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path path, StoreAccess access)
    : _path(std::move(path))
    , _shownPath(EscapeForDisplay(_path.string())) {
    const OpenResult opened =
        access == StoreAccess::ReadOnly ? OpenForReading(_path) : OpenForWriting(_path, access);
    if (opened.code != SQLITE_OK) {
        log::Error(nullptr, "cannot open key-value store {}: {}", _shownPath, opened.reason);
        return;
    }
    _db = opened.db;
    if (!PrepareStatements()) {
        log::Error(nullptr, "cannot use key-value store {}: {}", _shownPath, sqlite3_errmsg(_db));
        Close();
    }
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    Close();
}

std::filesystem::path SqliteKeyValueStore::DefaultPath(const std::filesystem::path& dataDir) {
    return dataDir / "prefs.sqlite";
}

template <class BindValue>
bool SqliteKeyValueStore::Write(std::string_view action, sqlite3_stmt* statement, std::string_view key,
                                BindValue bindValue) {
    if (!_db) {
        log::Error(nullptr, "cannot {} key '{}': key-value store {} is not open", action,
                   EscapeForDisplay(key), _shownPath);
        return false;
    }
    StatementUse use(statement);
    int code = BindText(statement, 1, key);
    if (code == SQLITE_OK) code = bindValue(statement);
    // Outside a transaction the statement is its own: committed, and the log synced, when it is done.
    if (code == SQLITE_OK) code = sqlite3_step(statement);
    if (code == SQLITE_DONE) return true;
    log::Error(nullptr, "cannot {} key '{}' in {}: {}", action, EscapeForDisplay(key), _shownPath,
               sqlite3_errmsg(_db));
    return false;
}

int32_t SqliteKeyValueStore::GetInt(std::string_view key, int32_t defaultValue) {
    return IntOrDefault(key, Find(key), defaultValue);
}

float SqliteKeyValueStore::GetFloat(std::string_view key, float defaultValue) {
    return FloatOrDefault(key, Find(key), defaultValue);
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
    return StringOrDefault(key, Find(key), defaultValue);
}

bool SqliteKeyValueStore::SetInt(std::string_view key, int32_t value) {
    return Write("store", _upsert, key,
                 [value](sqlite3_stmt* statement) { return sqlite3_bind_int(statement, 2, value); });
}

bool SqliteKeyValueStore::SetFloat(std::string_view key, float value) {
    if (!IsStorableFloat(key, value)) return false;
    return Write("store", _upsert, key,
                 [value](sqlite3_stmt* statement) { return sqlite3_bind_double(statement, 2, value); });
}

bool SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Write("store", _upsert, key,
                 [value](sqlite3_stmt* statement) { return BindText(statement, 2, value); });
}

bool SqliteKeyValueStore::HasKey(std::string_view key) {
    StatementUse use(_select);
    return Seek(key);
}

bool SqliteKeyValueStore::DeleteKey(std::string_view key) {
    return Delete(key) != DeleteResult::Failed;
}

DeleteResult SqliteKeyValueStore::Delete(std::string_view key) {
    if (!Write("delete", _delete, key, [](sqlite3_stmt*) { return SQLITE_OK; })) return DeleteResult::Failed;
    return sqlite3_changes(_db) > 0 ? DeleteResult::Deleted : DeleteResult::NoSuchKey;
}

std::optional<StoredValue> SqliteKeyValueStore::Find(std::string_view key) {
    StatementUse use(_select);
    if (!Seek(key)) return std::nullopt;
    return ColumnValue(_select, 0, key);
}

std::vector<KeyValueEntry> SqliteKeyValueStore::List() {
    std::vector<KeyValueEntry> entries;
    if (!_db) {
        log::Warning(nullptr, "key-value store {} is not open; it lists nothing", _shownPath);
        return entries;
    }
    StatementUse use(_list);
    int code = SQLITE_OK;
    while ((code = sqlite3_step(_list)) == SQLITE_ROW) {
        std::string key = ColumnText(_list, 0);
        if (auto value = ColumnValue(_list, 1, key)) entries.push_back({std::move(key), std::move(*value)});
    }
    if (code != SQLITE_DONE) log::Warning(nullptr, "cannot list {}: {}", _shownPath, sqlite3_errmsg(_db));
    return entries;
}

std::string SqliteKeyValueStore::Pragma(std::string_view name) {
    std::string answer;
    std::string reason;
    if (_db) QueryText(_db, fmt::format("PRAGMA {}", name).c_str(), answer, reason);
    return answer;
}

bool SqliteKeyValueStore::PrepareStatements() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&_select, "SELECT value FROM kv WHERE key = ?1"},
        {&_upsert, "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
                   "excluded.value"},
        {&_delete, "DELETE FROM kv WHERE key = ?1"},
        {&_list, "SELECT key, value FROM kv ORDER BY key"},
    };
    for (auto [statement, sql] : statements) {
        if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}

void SqliteKeyValueStore::Close() {
    for (sqlite3_stmt** statement : {&_select, &_upsert, &_delete, &_list}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(_db);
    _db = nullptr;
}

bool SqliteKeyValueStore::Seek(std::string_view key) {
    if (!_db) {
        log::Warning(nullptr, "key-value store {} is not open; key '{}' reads as missing", _shownPath,
                     EscapeForDisplay(key));
        return false;
    }
    int code = BindText(_select, 1, key);
    if (code == SQLITE_OK) code = sqlite3_step(_select);
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE)
        log::Warning(nullptr, "cannot read key '{}' from {}: {}", EscapeForDisplay(key), _shownPath,
                     sqlite3_errmsg(_db));
    return false;
}

} // namespace rl
