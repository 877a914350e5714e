#include "platform/io/prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

#include "platform/core/log.h"
#include "platform/io/detail/prefs_rebuild.h"
#include "platform/io/detail/prefs_row.h"
#include "platform/io/detail/prefs_salvage.h"
#include "platform/io/detail/sqlite_statement.h"
#include "platform/io/files.h"

namespace kudak {

namespace {

using detail::Exec;
using detail::kFloat;
using detail::kInt;
using detail::kString;
using detail::Salvage;
using detail::Statement;
using detail::Use;

const char* KindName(int kind) {
  switch (kind) {
    case kInt: return "an int";
    case kFloat: return "a float";
    case kString: return "a string";
    default: return "an unknown type";
  }
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

void BindKey(sqlite3_stmt* s, std::string_view key) { detail::BindText(s, 1, key); }

// "3 keys saved", and which of the valued keys are gone with the damage. A
// key absent from a whole reading was never there, so it is not named.
std::string SavedText(const Salvage& s, const char* verb) {
  std::string out = std::to_string(s.rows.size()) + (s.rows.size() == 1 ? " key " : " keys ") + verb;
  if (!s.complete)
    for (const auto& v : detail::kValuedKeys)
      if (!s.Has(v.key)) out += "; " + Quoted(v.key) + " could not be read";
  return out;
}

}  // namespace

struct PrefStore::Impl {
  static void Committed();  // tells the commit listener
  std::string path;  // the file in use; empty in memory
  sqlite3* db = nullptr;
  Statement get, set, has, del, delAll;
  // Rebuilt from a damaged file, or in memory after a failure: a missing
  // key may have been lost.
  bool mayHaveLost = false;
  std::function<DeviceTime()> clock;
  std::set<std::pair<std::string, int>> typeWarnings;  // (key, kind asked for)

  enum class Opened { Ok, Busy, Unusable };

  ~Impl() { Close(); }

  void Close() {
    FinalizeStatements();
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  // SQLite's own text for the last error: its messages may quote names
  // read from a damaged file, which have no place in the log.
  std::string Error() const { return db ? sqlite3_errstr(sqlite3_extended_errcode(db)) : "out of memory"; }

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

  // Opens the existing `file` as the store. On failure the file is closed
  // again and `why` completes "'<file>' ..." for the log.
  Opened OpenFile(const std::string& file, std::string* why) {
    Opened result = Try(file, why);
    if (result != Opened::Ok) Close();
    return result;
  }

  Opened Try(const std::string& file, std::string* why) {
    auto failed = [&](const char* what) {
      int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
      if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) return Opened::Busy;
      *why = std::string(what) + " (" + sqlite3_errstr(code) + ")";
      return Opened::Unusable;
    };
    // SQLite takes a file shorter than its header for a new database and
    // would write over it; every store it ever made has two pages at least.
    if (int64_t size = Files::Size(file); size >= 0 && size < 512) {
      *why = size == 0 ? "is empty" : "is cut short";
      return Opened::Unusable;
    }
    // No CREATE: a file that vanished since it was found is not made here
    // half-way, outside the building name.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK)
      return failed("cannot be opened");
    path = file;
    sqlite3_extended_result_codes(db, 1);
    // Two stores on one file (a test's second world) wait for each other's
    // single-statement transactions instead of failing.
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1) {
      *why = "is read-only";
      return Opened::Unusable;
    }
    if (!Exec(db, "PRAGMA journal_mode=DELETE") || !Exec(db, "PRAGMA synchronous=FULL") ||
        !Exec(db, detail::kPrefsSchema))
      return failed("cannot be read");
    // Opening reads only the header; a write that is rolled back proves the
    // directory takes a journal and the table's pages are sound, so an
    // unusable file is found now rather than at the first Set.
    if (!Exec(db, "BEGIN IMMEDIATE") ||
        !Exec(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(x'00', 0, NULL)")) {
      Opened r = failed("cannot be written");
      Exec(db, "ROLLBACK");
      return r;
    }
    // Checked under the write lock, so no other connection's commit is
    // half way through the file.
    const bool sized = SizeMatchesHeader();
    if (!Exec(db, "ROLLBACK")) return failed("cannot be written");
    if (!sized) {
      *why = "does not match its header";
      return Opened::Unusable;
    }
    // The file is a few pages, so checking every page costs next to nothing
    // and finds damage that the header and the table's root do not show.
    // Its findings quote the file, so only the verdict is kept.
    Statement check;
    if (!check.Prepare(db, "PRAGMA quick_check(1)") || sqlite3_step(check.get()) != SQLITE_ROW)
      return failed("cannot be checked");
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (!verdict || std::string_view(verdict) != "ok") {
      *why = "fails its integrity check";
      return Opened::Unusable;
    }
    check.Finalize();
    if (!PrepareAll()) return failed("cannot be read");
    Statement rebuilt;
    mayHaveLost = rebuilt.Prepare(db, "SELECT 1 FROM meta WHERE name = 'rebuilt'") &&
                  sqlite3_step(rebuilt.get()) == SQLITE_ROW;
    return Opened::Ok;
  }

  // Whether the file is as long as its header says. SQLite reads a file
  // cut inside a page, or a header whose page count was hit, without
  // complaint; a store it wrote always matches after each commit. Read
  // through SQLite's own handle: closing a second one would drop this
  // connection's locks.
  bool SizeMatchesHeader() {
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
      return true;  // not a file SQLite can show; nothing to compare
    unsigned char h[100];
    sqlite3_int64 size = 0;
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK || f->pMethods->xRead(f, h, sizeof h, 0) != SQLITE_OK)
      return false;
    const uint32_t pageSize = h[16] == 0 && h[17] == 1 ? 65536 : uint32_t{h[16]} << 8 | h[17];
    const uint32_t pages = uint32_t{h[28]} << 24 | uint32_t{h[29]} << 16 | uint32_t{h[30]} << 8 | h[31];
    return static_cast<sqlite3_int64>(pageSize) * pages == size;
  }

  // An in-memory store holding `rows`.
  void OpenMemory(const detail::PrefRows& rows) {
    Close();
    path.clear();
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) == SQLITE_OK &&
        Exec(db, detail::kPrefsSchema) && PrepareAll()) {
      for (const auto& [key, row] : rows) detail::InsertRow(set.get(), key, row);
      return;
    }
    // Only when memory itself runs out; every call then reads defaults.
    Close();
    Log::Error("preferences: cannot open an in-memory store");
  }

  void KeepInMemory(const detail::PrefRows& rows) {
    OpenMemory(rows);
    mayHaveLost = true;
  }

  void Open(const std::string& file) {
    size_t slash = file.rfind('/');
    if (slash != std::string::npos && slash > 0 && !Files::IsDirectory(file.substr(0, slash)) &&
        !Files::MakeDirectories(file.substr(0, slash))) {
      KeepInMemory({});
      Log::Error("preferences: cannot use " + Quoted(file) +
                 " (cannot create its directory); keeping preferences in memory for this run");
      return;
    }
    // Opening a FIFO blocks for ever, a device reads without end, and a link
    // would lend the store (and its permissions) to whatever it names: none
    // is opened or followed, only moved aside.
    if (const Files::Kind kind = Files::KindOf(file); kind != Files::Kind::Missing && kind != Files::Kind::Regular) {
      Repair(file, std::string("is ") + Files::Describe(kind) + ", not a regular file", /*salvage=*/false);
      return;
    }
    const std::string fresh = detail::BuildingName(file);
    std::string error;
    // A store built whole but not yet renamed when the last run ended. One
    // with a journal beside it, or still empty, was cut off while building;
    // it is built again instead.
    if (!Files::Exists(file) && Files::Size(fresh) >= 512 && !Files::Exists(fresh + "-journal"))
      detail::PutInPlace(fresh, file, &error);
    if (!Files::Exists(file) &&
        (!detail::WriteStore(fresh, {}, "", &error) || !detail::PutInPlace(fresh, file, &error))) {
      KeepInMemory({});
      Log::Error("preferences: cannot use " + Quoted(file) + " (" + error +
                 "); keeping preferences in memory for this run");
      return;
    }
    // Stores made before they were kept user-only are narrowed here.
    if (!Files::MakeUserOnly(file)) Log::Warning("preferences: cannot make " + Quoted(file) + " private to this user");
    std::string why;
    switch (OpenFile(file, &why)) {
      case Opened::Ok: return;
      case Opened::Busy: {
        // Moving a file another program holds open would part its writes
        // from ours, and could pair its journal with the new file.
        Salvage s = detail::SalvageFile(file);
        KeepInMemory(s.rows);
        Log::Error("preferences: " + Quoted(file) +
                   " is locked by another program; keeping preferences in memory for this run, with " +
                   SavedText(s, "read from it") + "; the file is left as it is");
        return;
      }
      case Opened::Unusable: Repair(file, why); return;
    }
  }

  // `salvage`: read what can be read of the old file first; without it the
  // old file is never opened, and nothing of it is kept but the file aside.
  void Repair(const std::string& file, const std::string& why, bool salvage = true) {
    Salvage s = salvage ? detail::SalvageFile(file) : Salvage{};
    const std::string stamp = detail::TimeStamp(clock ? clock() : LocalTimeNow());
    const std::string fresh = detail::BuildingName(file);
    std::string error;
    std::optional<std::string> aside;
    if (detail::WriteStore(fresh, s.rows, stamp, &error)) aside = detail::ReplaceDamaged(file, fresh, stamp, &error);
    if (aside) {
      std::string reopen;
      if (OpenFile(file, &reopen) == Opened::Ok) {
        Log::Error("preferences: " + Quoted(file) + " " + why + "; moved it to " + Quoted(*aside) +
                   " and started a new store with " + SavedText(s, "saved"));
        return;
      }
      error = "the new store " + reopen;
    }
    KeepInMemory(s.rows);
    Log::Error("preferences: " + Quoted(file) + " " + why + " and no new store can be made there (" + error +
               "); keeping preferences in memory for this run, with " + SavedText(s, "saved"));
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
    Salvage s = db ? detail::SalvageConnection(db) : Salvage{};
    KeepInMemory(s.rows);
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
      if (rc == SQLITE_DONE) {
        if (!path.empty()) Committed();
        return;
      }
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

PrefStore::PrefStore(const std::string& path, std::function<DeviceTime()> clock) : impl_(std::make_unique<Impl>()) {
  impl_->clock = std::move(clock);
  if (path.empty())
    impl_->OpenMemory({});
  else
    impl_->Open(path);
}

PrefStore::~PrefStore() = default;

namespace {
std::function<void()>& CommitListener() {
  static std::function<void()> listener;
  return listener;
}
}  // namespace

void PrefStore::SetCommitListener(std::function<void()> listener) { CommitListener() = std::move(listener); }

void PrefStore::Impl::Committed() {
  if (auto& listener = CommitListener()) listener();
}

bool PrefStore::inMemory() const { return impl_->path.empty(); }
const std::string& PrefStore::path() const { return impl_->path; }

bool PrefStore::MayHaveLost(std::string_view key) const { return impl_->mayHaveLost && !HasKey(key); }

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
  ++changes_;
  impl_->Write(&Impl::set, [&](sqlite3_stmt* s) {
    BindKey(s, key);
    sqlite3_bind_int(s, 2, kInt);
    sqlite3_bind_int64(s, 3, value);
  });
}

void PrefStore::SetFloat(std::string_view key, float value) {
  ++changes_;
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
  ++changes_;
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
  ++changes_;
  impl_->Write(&Impl::del, [&](sqlite3_stmt* s) { BindKey(s, key); });
}

void PrefStore::DeleteAll() {
  ++changes_;
  impl_->Write(&Impl::delAll, [](sqlite3_stmt*) {});
}

namespace {

std::function<DeviceTime()> WorldClock(World& world) {
  return [&world] {
    const auto* app = world.FindSystem<Application>();
    return app ? app->Now() : LocalTimeNow();
  };
}

}  // namespace

Prefs::Prefs(World& world)
    : WorldSystem(world),
      store_(world.config().dataDir.empty() ? std::string() : Files::Join(world.config().dataDir, kFileName),
             WorldClock(world)) {}

}  // namespace kudak
