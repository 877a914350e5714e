/*
 * Builds a preference database under a temporary name and swaps it in by rename. A caller takes
 * the name from BuildingName, fills it with WriteStore, then hands it to PutInPlace, or to
 * ReplaceDamaged when an old file has to be kept. The steps share no state in memory, only the
 * files on disk. Each of the last three deletes the built file when it fails, so another try
 * begins with WriteStore again.
 */
#include "platform/io/detail/prefs_rebuild.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/io/detail/sqlite_statement.h"
#include "platform/io/files.h"

namespace kudak::detail {

namespace {

std::string Journal(const std::string& file) { return file + "-journal"; }

std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A rename is durable only once the directory holding it is synced.
void SyncDirectoryOf(const std::string& file) {
  size_t slash = file.rfind('/');
  // "prefs.db" syncs "." and "/prefs.db" syncs "/". Failures are ignored, as the rename has
  // already happened by then.
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void RemoveBuilding(const std::string& file) {
  ::unlink(file.c_str());
  ::unlink(Journal(file).c_str());
}

// A journal alone also takes a name: moving another file's journal there would overwrite it.
bool Taken(const std::string& name) { return Files::Exists(name) || Files::Exists(Journal(name)); }

}  // namespace

std::string BuildingName(const std::string& file) { return file + ".new"; }

bool WriteStore(const std::string& file, const PrefRows& rows, std::string_view rebuiltAt, std::string* error) {
  RemoveBuilding(file);  // a leftover of a run that ended while building
  // The store holds a child's name and progress: no other user reads it.
  // SQLite gives its journal the same permissions.
  if (!Files::MakeUserOnly(file)) {
    *error = "cannot be created";
    return false;
  }
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                            nullptr) == SQLITE_OK;
  ok = ok && Exec(db, "PRAGMA journal_mode=DELETE") && Exec(db, "PRAGMA synchronous=FULL") &&
       Exec(db, "BEGIN IMMEDIATE") && Exec(db, kPrefsSchema) && Exec(db, kMetaSchema);
  if (ok) {
    // The block ends the statement's life before sqlite3_close, which refuses to close while a
    // statement is unfinalized.
    Statement insert;
    ok = insert.Prepare(db, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)");
    for (auto it = rows.begin(); ok && it != rows.end(); ++it) ok = InsertRow(insert.get(), it->first, it->second);
    if (ok && !rebuiltAt.empty() && insert.Prepare(db, "INSERT INTO meta(name, value) VALUES('rebuilt', ?1)")) {
      Use use(insert.get());
      BindText(insert.get(), 1, rebuiltAt);
      ok = sqlite3_step(insert.get()) == SQLITE_DONE;
    }
  }
  // Committed with synchronous=FULL, so the file is on disk before any
  // rename can put it where the store is looked for.
  ok = ok && Exec(db, "COMMIT");
  // sqlite3_open_v2 usually yields a handle even when it fails, so the error is read from it and
  // it is closed on every path. The handle is null only when memory ran out, and closing null does
  // nothing.
  if (!ok) *error = db ? sqlite3_errstr(sqlite3_extended_errcode(db)) : "out of memory";
  if (sqlite3_close(db) != SQLITE_OK) ok = false;
  if (!ok) RemoveBuilding(file);
  return ok;
}

bool PutInPlace(const std::string& fresh, const std::string& file, std::string* error) {
  if (std::rename(fresh.c_str(), file.c_str()) != 0) {
    *error = SystemError("cannot rename the new store into place");
    RemoveBuilding(fresh);
    return false;
  }
  SyncDirectoryOf(file);
  return true;
}

std::optional<std::string> ReplaceDamaged(const std::string& file, const std::string& fresh, std::string_view stamp,
                                          std::string* error) {
  const std::string base = file + ".damaged-" + std::string(stamp);
  std::string aside;
  bool linked = false;
  for (int n = 1; n <= 1000 && aside.empty(); ++n) {
    std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    if (Taken(name)) continue;
    if (::link(file.c_str(), name.c_str()) == 0) {
      linked = true;
      // EEXIST means the name was taken after the check above, so the next number is tried. Any
      // other link error falls back to a rename, after which `file` names nothing until the new
      // store arrives.
      aside = name;
    } else if (errno != EEXIST) {
      if (std::rename(file.c_str(), name.c_str()) != 0) break;
      aside = name;
    }
  }
  if (aside.empty()) {
    *error = SystemError("cannot keep the damaged file aside");
    RemoveBuilding(fresh);
    return std::nullopt;
  }
  // Takes the steps back in reverse order. Taken made sure no journal stood beside `aside`, so one
  // found there now was moved by this call. After a link `file` still names the old store and only
  // the extra name goes; after a rename the file has to move back.
  auto undo = [&] {
    if (Files::Exists(Journal(aside))) std::rename(Journal(aside).c_str(), Journal(file).c_str());
    if (linked)
      ::unlink(aside.c_str());
    else
      std::rename(aside.c_str(), file.c_str());
    RemoveBuilding(fresh);
  };
  // Left beside the new store, the old journal would be played back into
  // it as if it were its own.
  if (Files::Exists(Journal(file)) && std::rename(Journal(file).c_str(), Journal(aside).c_str()) != 0) {
    *error = SystemError("cannot keep the damaged file's journal aside");
    undo();
    return std::nullopt;
  }
  if (std::rename(fresh.c_str(), file.c_str()) != 0) {
    *error = SystemError("cannot rename the new store into place");
    undo();
    return std::nullopt;
  }
  // The kept file, its journal and the new store share one directory, so a single sync covers all
  // their renames.
  SyncDirectoryOf(file);
  return aside;
}

// Zero padding makes the stamps sort by time: 5 March 2024, 07:08:09 gives "20240305-070809".
std::string TimeStamp(const DeviceTime& t) {
  char out[32];
  std::snprintf(out, sizeof out, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return out;
}

}  // namespace kudak::detail
