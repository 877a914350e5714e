// Making a new preference file without ever leaving a half-made one where
// the store is looked for: the new database is built under a temporary name
// in one synced transaction and renamed into place, and a damaged file it
// replaces is first kept beside it under a name of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/application.h"
#include "platform/io/detail/prefs_row.h"

namespace kudak::detail {

// Where a new store for `file` is built before it is renamed into place.
std::string BuildingName(const std::string& file);

// Writes a new store holding `rows` at `file`, replacing whatever is there.
// A non-empty `rebuiltAt` records that the store was made from a damaged
// file. `error` says why on failure (nothing is left at `file` then).
bool WriteStore(const std::string& file, const PrefRows& rows, std::string_view rebuiltAt, std::string* error);

// Renames the store built at `fresh` to `file`, where nothing is yet.
bool PutInPlace(const std::string& fresh, const std::string& file, std::string* error);

// Keeps the damaged `file`, and its rollback journal if there is one (which
// belongs to it, not to the new store), as `file`.damaged-`stamp`, or with
// -2, -3 ... after it when an earlier one holds that name; then renames
// `fresh` over `file`. A hard link keeps the old file first, so `file`
// always names one whole store; where links are refused (a directory in the
// store's place) the old file is renamed aside instead. Returns the name the
// damaged file went to; on failure everything is as it was.
std::optional<std::string> ReplaceDamaged(const std::string& file, const std::string& fresh, std::string_view stamp,
                                          std::string* error);

// "YYYYMMDD-HHMMSS".
std::string TimeStamp(const DeviceTime& t);

}  // namespace kudak::detail
