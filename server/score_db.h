// The little the score store asks of a SQL database, so the same
// statements run on SQLite (embedded, the default) and on PostgreSQL (one
// database shared by several servers). Statements take $1, $2 ...
// parameters only, never values spliced into the text; rows come back as
// text. Not thread-safe: the store serialises its calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kudak::server {

using SqlValue = std::variant<int64_t, std::string>;
using SqlRow = std::vector<std::string>;

class ScoreDb {
 public:
  virtual ~ScoreDb() = default;
  // One statement; nullopt with `error` when it fails.
  virtual std::optional<std::vector<SqlRow>> Query(const char* sql, const std::vector<SqlValue>& params,
                                                   std::string* error) = 0;
  // A transaction that no other writer interleaves with, on any server
  // sharing the database.
  virtual bool BeginWrite(std::string* error) = 0;

  bool Exec(const char* sql, std::string* error) { return Query(sql, {}, error).has_value(); }
};

// The same on both: the ranking's order, and the next report's place.
inline constexpr const char* kScoreIndexes[] = {
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores (app, score DESC, seq)",
    "CREATE INDEX IF NOT EXISTS scores_seq ON scores (seq)",
};

// Both create the scores table and its indexes when they are missing.
std::unique_ptr<ScoreDb> OpenSqliteScores(const std::string& path, std::string* error);
// `connection` is a libpq connection string; a password in it is refused
// (it belongs in the password file libpq reads, PGPASSFILE or ~/.pgpass).
std::unique_ptr<ScoreDb> OpenPostgresScores(const std::string& connection, std::string* error);

}  // namespace kudak::server
