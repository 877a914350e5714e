// Reading what is left of a damaged preference file, row by row, without
// trusting it: every row must pass the row checks (a value of the wrong type
// is dropped, never passed on), a key read twice with two values is dropped,
// and nothing is ever written to the damaged file.
//
// The file is read read-only through SQLite first. When that read is not
// whole, its bytes are read again with a repaired header: a header whose
// page size, format bytes or page count were hit makes SQLite refuse the
// whole file although every row is still there. Each page size the file
// can have is tried, and the reading that finds the most rows wins.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/detail/prefs_row.h"

namespace kudak::detail {

// Keys looked up one by one besides the scans and named in the log when
// they cannot be read, with the kind they must hold: the child's coin total
// is what a damaged store must above all not lose.
struct ValuedKey {
  std::string_view key;
  int kind;
};
inline constexpr ValuedKey kValuedKeys[] = {{"coins", kInt}};

struct Salvage {
  PrefRows rows;
  // Every row was read without an error, so a key missing here was not in
  // the file.
  bool complete = false;
  // Another connection held the file locked.
  bool busy = false;

  bool Has(std::string_view key) const { return rows.count(std::string(key)) > 0; }
};

// What can be read through `db` (a live store, or a damaged file opened
// read-only), tolerating errors.
Salvage SalvageConnection(sqlite3* db);
// The file at `path`: read-only through SQLite, then through repaired
// headers when that was not whole (unless the file is locked).
Salvage SalvageFile(const std::string& path);
// A file's bytes as they are and with each repaired header; the best
// reading. Bounded: files over a few megabytes are not read.
Salvage SalvageImage(const std::vector<uint8_t>& bytes);

}  // namespace kudak::detail
