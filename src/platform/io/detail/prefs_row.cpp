/*
 * Converts between SQLite rows and PrefRow values, strictly when reading. SQLite would readily
 * convert a value to whatever type is asked for, so ReadKey and ReadRow look at the stored type
 * and return nullopt on a mismatch instead of a converted value. InsertRow is the writing side and
 * binds each value in its own type, which is what those checks later rely on.
 */
#include "platform/io/detail/prefs_row.h"

#include <cmath>
#include <limits>

#include "platform/io/detail/sqlite_statement.h"

namespace kudak::detail {

namespace {

std::string BytesOf(sqlite3_stmt* s, int column) {
  // The blob is fetched before its size, the order SQLite advises, so the size belongs to this
  // representation. A zero-length value gives a null pointer and becomes an empty string. Using
  // the size also keeps zero bytes inside the text.
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, column));
  int size = sqlite3_column_bytes(s, column);
  return bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
}

}  // namespace

std::optional<std::string> ReadKey(sqlite3_stmt* s, int column) {
  if (sqlite3_column_type(s, column) != SQLITE_TEXT) return std::nullopt;
  return BytesOf(s, column);
}

std::optional<PrefRow> ReadRow(sqlite3_stmt* s, int column) {
  if (sqlite3_column_type(s, column) != SQLITE_INTEGER) return std::nullopt;
  sqlite3_int64 kind = sqlite3_column_int64(s, column);
  const int valueColumn = column + 1;
  // Taken before the value is read, because the type SQLite reports is undefined once a column
  // access has converted the value.
  const int type = sqlite3_column_type(s, valueColumn);
  switch (kind) {
    case kInt: {
      sqlite3_int64 v = sqlite3_column_int64(s, valueColumn);
      // The full 64-bit value is compared, so 2147483648 is refused rather than wrapped into a
      // negative int.
      if (type != SQLITE_INTEGER || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
      return PrefRow{kInt, int64_t{v}};
    }
    case kFloat: {
      double v = sqlite3_column_double(s, valueColumn);
      // A whole number is accepted as well, so a stored 3 reads as 3.0. Infinities pass; NaN does
      // not.
      if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) || std::isnan(v)) return std::nullopt;
      return PrefRow{kFloat, v};
    }
    case kString:
      if (type != SQLITE_TEXT) return std::nullopt;
      return PrefRow{kString, BytesOf(s, valueColumn)};
    default:
      return std::nullopt;
  }
}

// Exactly one of the three get_if tests matches, so the third parameter is bound once. The kind is
// bound as given and not compared with the value held, so the caller must keep them consistent or
// ReadRow may refuse the row later. With a plain INSERT, a key already in the table makes the step
// fail and this returns false.
bool InsertRow(sqlite3_stmt* insert, const std::string& key, const PrefRow& row) {
  Use use(insert);
  BindText(insert, 1, key);
  sqlite3_bind_int(insert, 2, row.kind);
  if (const auto* i = std::get_if<int64_t>(&row.value)) sqlite3_bind_int64(insert, 3, *i);
  if (const auto* d = std::get_if<double>(&row.value)) sqlite3_bind_double(insert, 3, *d);
  if (const auto* t = std::get_if<std::string>(&row.value)) BindText(insert, 3, *t);
  return sqlite3_step(insert) == SQLITE_DONE;
}

}  // namespace kudak::detail
