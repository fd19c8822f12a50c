// The store's durable write next to the same write done on SQLite directly (same table, WAL,
// synchronous=FULL, one autocommit upsert), so the layer's own cost shows apart from SQLite's and
// the disk's. The database goes in a fresh folder under TMPDIR; point TMPDIR at a RAM disk to see
// the layer's cost without the sync.

#include "bench/support/bench_dir.h"
#include "engine/storage/sqlite_key_value_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace rl {
namespace {

using bench::BenchDir;

void BM_KvSetInt(benchmark::State& state) {
    BenchDir dir;
    SqliteKeyValueStore store(SqliteKeyValueStore::DefaultPath(dir.Path()));
    if (dir.Path().empty() || !store.IsOpen()) {
        state.SkipWithError("cannot open the store");
        return;
    }
    int32_t value = 0;
    for (auto _ : state) {
        if (!store.SetInt("coins", value)) {
            state.SkipWithError("SetInt failed");
            break;
        }
        value ^= 1;
    }
}
BENCHMARK(BM_KvSetInt);

// The first column of the first row of sql, or nothing when it fails.
std::string Query(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string answer;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return answer;
}

bool OpenRaw(const std::filesystem::path& path, sqlite3*& db, sqlite3_stmt*& upsert) {
    constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) return false;
    if (Query(db, "PRAGMA journal_mode=WAL") != "wal") return false;
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (Query(db, "PRAGMA synchronous") != "2") return false;
    const char* createTable =
        "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";
    if (sqlite3_exec(db, createTable, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    const char* upsertSql =
        "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
    return sqlite3_prepare_v3(db, upsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) == SQLITE_OK;
}

void BM_SqliteRawSetInt(benchmark::State& state) {
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    if (dir.Path().empty() || !OpenRaw(dir.Path() / "raw.sqlite", db, upsert)) {
        state.SkipWithError("cannot open the raw database");
    } else {
        int32_t value = 0;
        for (auto _ : state) {
            sqlite3_bind_text(upsert, 1, "coins", 5, SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, value);
            const int code = sqlite3_step(upsert);
            sqlite3_reset(upsert);
            if (code != SQLITE_DONE) {
                state.SkipWithError("upsert failed");
                break;
            }
            value ^= 1;
        }
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteRawSetInt);

} // namespace
} // namespace rl
