// One row of the preference table as the store writes it, and the checks a
// row read back must pass before anything trusts it. Shared by the store's
// own reads and by the salvage of a damaged file, which must never take a
// value of the wrong type for a real one.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace kudak::detail {

enum StoredKind : int { kInt = 1, kFloat = 2, kString = 3 };

// The value column has no declared type, so SQLite keeps what is bound
// (no affinity conversions); `kind` says which Get may read it.
inline constexpr const char* kPrefsSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// The store's own notes about itself, apart from the keys games see: a
// store made from a damaged file says so under "rebuilt" (its time).
inline constexpr const char* kMetaSchema =
    "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

struct PrefRow {
  int kind = 0;
  std::variant<int64_t, double, std::string> value;
  bool operator==(const PrefRow&) const = default;
};

using PrefRows = std::map<std::string, PrefRow>;

// The key in column `column`, if it is text.
std::optional<std::string> ReadKey(sqlite3_stmt* s, int column);
// The kind and value in columns `column` and `column` + 1, if they are a
// pair a Set could have written: a known kind, and a value of that kind
// (an int in range; a number for a float; text for a string).
std::optional<PrefRow> ReadRow(sqlite3_stmt* s, int column);
// Binds `key` and `row` to an INSERT of (key, kind, value) and steps it.
bool InsertRow(sqlite3_stmt* insert, const std::string& key, const PrefRow& row);

}  // namespace kudak::detail
