#include "platform/io/prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

#include "platform/io/files.h"
#include "platform/core/log.h"

namespace kudak {

namespace {

enum Kind : int { kInt = 1, kFloat = 2, kString = 3 };

const char* KindName(int kind) {
  switch (kind) {
    case kInt: return "an int";
    case kFloat: return "a float";
    case kString: return "a string";
    default: return "an unknown type";
  }
}

// The value column has no declared type, so SQLite keeps what is bound
// (no affinity conversions); `kind` says which Get may read it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { Finalize(); }
  bool Prepare(sqlite3* db, const char* sql) {
    Finalize();
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
  }
  void Finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when a use of it ends, whatever the path out.
class Use {
 public:
  explicit Use(sqlite3_stmt* s) : s_(s) {}
  ~Use() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

 private:
  sqlite3_stmt* s_;
};

void BindKey(sqlite3_stmt* s, std::string_view key) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

struct PrefStore::Impl {
  std::string path;  // the file in use; empty in memory
  sqlite3* db = nullptr;
  Statement get, set, has, del, delAll;
  std::set<std::pair<std::string, int>> typeWarnings;  // (key, kind asked for)

  ~Impl() { Close(); }

  void Close() {
    FinalizeStatements();
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  bool PrepareAll() {
    return get.Prepare(db, "SELECT kind, value FROM prefs WHERE key = ?1") &&
           set.Prepare(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)") &&
           has.Prepare(db, "SELECT 1 FROM prefs WHERE key = ?1") &&
           del.Prepare(db, "DELETE FROM prefs WHERE key = ?1") && delAll.Prepare(db, "DELETE FROM prefs");
  }

  void FinalizeStatements() {
    get.Finalize();
    set.Finalize();
    has.Finalize();
    del.Finalize();
    delAll.Finalize();
  }

  // Opens `file` as the store. On failure `error` says why, and `db` may
  // still be open on the file so that FallBack can keep what it holds.
  bool OpenFile(const std::string& file, std::string* error) {
    path = file;
    size_t slash = file.rfind('/');
    if (slash != std::string::npos && slash > 0 && !Files::IsDirectory(file.substr(0, slash)) &&
        !Files::MakeDirectories(file.substr(0, slash))) {
      *error = "cannot create its directory";
      return false;
    }
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
      *error = Error();
      Close();
      return false;
    }
    sqlite3_extended_result_codes(db, 1);
    // Two stores on one file (a test's second world) wait for each other's
    // single-statement transactions instead of failing.
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1) {
      *error = "the file is read-only";
      return false;
    }
    if (!Exec("PRAGMA journal_mode=DELETE") || !Exec("PRAGMA synchronous=FULL") || !Exec(kSchema)) {
      *error = Error();
      return false;
    }
    // Opening reads only the header; a write that is rolled back proves the
    // directory takes a journal and the table's pages are sound, so an
    // unusable file is found now rather than at the first Set.
    if (!Exec("BEGIN IMMEDIATE") ||
        !Exec("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(x'00', 0, NULL)") || !Exec("ROLLBACK")) {
      *error = Error();
      Exec("ROLLBACK");
      return false;
    }
    if (!QuickCheck(error)) return false;
    if (!PrepareAll()) {
      *error = Error();
      FinalizeStatements();
      return false;
    }
    return true;
  }

  // The file is a few pages, so checking every page costs next to nothing
  // and finds damage that the header and the table's root do not show.
  bool QuickCheck(std::string* error) {
    Statement check;
    if (!check.Prepare(db, "PRAGMA quick_check(1)") || sqlite3_step(check.get()) != SQLITE_ROW) {
      *error = Error();
      return false;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    std::string result = text ? text : "";
    if (result == "ok") return true;
    std::replace(result.begin(), result.end(), '\n', ' ');  // one log line
    *error = "damaged: " + result;
    return false;
  }

  bool OpenEmptyMemory() {
    Close();
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) == SQLITE_OK &&
        Exec(kSchema) && PrepareAll())
      return true;
    Close();
    return false;
  }

  // An in-memory store holding what `from` still holds, if it is sound.
  void OpenMemory(sqlite3* from) {
    path.clear();
    if (!OpenEmptyMemory()) {
      // Only when memory itself runs out; every call then reads defaults.
      Log::Error("preferences: cannot open an in-memory store");
      return;
    }
    if (!from) return;
    FinalizeStatements();
    bool copied = false;
    if (sqlite3_backup* b = sqlite3_backup_init(db, "main", from, "main")) {
      copied = sqlite3_backup_step(b, -1) == SQLITE_DONE;
      copied = sqlite3_backup_finish(b) == SQLITE_OK && copied;
    }
    std::string ignored;
    // A damaged or foreign copy is dropped: start empty.
    if (!copied || !QuickCheck(&ignored) || !Exec(kSchema) || !PrepareAll()) OpenEmptyMemory();
  }

  // Moves to memory after a failure of the file in use, keeping what can
  // still be read, with the one log line that says so. Returns false when
  // already in memory (nothing more to try).
  bool FallBack(const std::string& why) {
    if (path.empty()) {
      Log::Error("preferences: in-memory store failed: " + why);
      return false;
    }
    Log::Error("preferences: cannot use " + Quoted(path) + " (" + why +
               "); keeping preferences in memory for this run");
    FinalizeStatements();
    sqlite3* old = db;
    db = nullptr;
    OpenMemory(old);
    if (old) sqlite3_close(old);
    return true;
  }

  // Runs a write; on failure falls back to memory and runs it there.
  template <class Bind>
  void Write(Statement Impl::*which, Bind bind) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      sqlite3_stmt* s = (this->*which).get();
      if (!s) return;
      int rc;
      {
        Use use(s);
        bind(s);
        rc = sqlite3_step(s);
      }
      if (rc == SQLITE_DONE) return;
      if (!FallBack(Error())) return;
    }
  }

  // Looks `key` up and calls `read` with the row, if there is one. A store
  // that fails to answer falls back to memory and is asked again there.
  template <class Read>
  void Query(Statement Impl::*which, std::string_view key, Read read) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      sqlite3_stmt* s = (this->*which).get();
      if (!s) return;
      int rc;
      {
        Use use(s);
        BindKey(s, key);
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) read(s);
      }
      if (rc == SQLITE_ROW || rc == SQLITE_DONE) return;
      if (!FallBack(Error())) return;
    }
  }

  // Whether the row holds `kind`; a key read as the wrong type warns the
  // first time only, since games may read a key every frame.
  bool KindMatches(sqlite3_stmt* s, std::string_view key, int kind) {
    int stored = sqlite3_column_int(s, 0);
    if (stored == kind) return true;
    if (typeWarnings.emplace(std::string(key), kind).second)
      Log::Warning("preferences: " + Quoted(key) + " holds " + KindName(stored) + ", read as " + KindName(kind) +
                   "; using the default");
    return false;
  }
};

PrefStore::PrefStore(const std::string& path) : impl_(std::make_unique<Impl>()) {
  if (path.empty()) {
    impl_->OpenMemory(nullptr);
    return;
  }
  std::string error;
  if (!impl_->OpenFile(path, &error)) impl_->FallBack(error);
}

PrefStore::~PrefStore() = default;

bool PrefStore::inMemory() const { return impl_->path.empty(); }
const std::string& PrefStore::path() const { return impl_->path; }

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
  int out = defaultValue;
  impl_->Query(&Impl::get, key, [&](sqlite3_stmt* s) {
    if (!impl_->KindMatches(s, key, kInt)) return;
    sqlite3_int64 v = sqlite3_column_int64(s, 1);
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max()) {
      Log::Warning("preferences: " + Quoted(key) + " holds no valid int; using the default");
      return;
    }
    out = static_cast<int>(v);
  });
  return out;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
  float out = defaultValue;
  impl_->Query(&Impl::get, key, [&](sqlite3_stmt* s) {
    if (!impl_->KindMatches(s, key, kFloat)) return;
    int type = sqlite3_column_type(s, 1);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
      Log::Warning("preferences: " + Quoted(key) + " holds no valid float; using the default");
      return;
    }
    out = static_cast<float>(sqlite3_column_double(s, 1));
  });
  return out;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::string out(defaultValue);
  impl_->Query(&Impl::get, key, [&](sqlite3_stmt* s) {
    if (!impl_->KindMatches(s, key, kString)) return;
    const auto* text = static_cast<const char*>(sqlite3_column_blob(s, 1));
    int size = sqlite3_column_bytes(s, 1);
    out.assign(text ? text : "", text ? static_cast<size_t>(size) : 0);
  });
  return out;
}

void PrefStore::SetInt(std::string_view key, int value) {
  impl_->Write(&Impl::set, [&](sqlite3_stmt* s) {
    BindKey(s, key);
    sqlite3_bind_int(s, 2, kInt);
    sqlite3_bind_int64(s, 3, value);
  });
}

void PrefStore::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    Log::Warning("preferences: " + Quoted(key) + " cannot hold NaN; kept as it was");
    return;
  }
  impl_->Write(&Impl::set, [&](sqlite3_stmt* s) {
    BindKey(s, key);
    sqlite3_bind_int(s, 2, kFloat);
    sqlite3_bind_double(s, 3, value);
  });
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  impl_->Write(&Impl::set, [&](sqlite3_stmt* s) {
    BindKey(s, key);
    sqlite3_bind_int(s, 2, kString);
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

bool PrefStore::HasKey(std::string_view key) const {
  bool found = false;
  impl_->Query(&Impl::has, key, [&](sqlite3_stmt*) { found = true; });
  return found;
}

PrefType PrefStore::TypeOf(std::string_view key) const {
  PrefType type = PrefType::None;
  impl_->Query(&Impl::get, key, [&](sqlite3_stmt* s) {
    switch (sqlite3_column_int(s, 0)) {
      case kInt: type = PrefType::Int; break;
      case kFloat: type = PrefType::Float; break;
      case kString: type = PrefType::String; break;
      default: break;
    }
  });
  return type;
}

void PrefStore::DeleteKey(std::string_view key) {
  impl_->Write(&Impl::del, [&](sqlite3_stmt* s) { BindKey(s, key); });
}

void PrefStore::DeleteAll() {
  impl_->Write(&Impl::delAll, [](sqlite3_stmt*) {});
}

Prefs::Prefs(World& world)
    : WorldSystem(world),
      store_(world.config().dataDir.empty() ? std::string() : Files::Join(world.config().dataDir, kFileName)) {}

}  // namespace kudak
