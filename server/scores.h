// The score service's store: each child's latest report, keyed by
// application and mobile number, in SQLite or PostgreSQL (score_db.h).
// Statements take parameters only. Ranking is by score, highest first; among equal scores
// whoever reached theirs first ranks higher, so ranks and the top three
// always agree. Thread-safe (the HTTP server answers on several threads).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "score_db.h"

namespace kudak::server {

struct ScoreReport {
  int64_t application = 10;
  std::string mobile, name, age, city;
  int64_t score = 0;
};

struct ScoreRow {
  int64_t id = 0;  // stands for the child in answers; the mobile number never leaves
  std::string name, age, city;
  int64_t score = 0;
};

struct ScoreStanding {
  ScoreRow self;
  int64_t rank = 0;  // 1 = top
  std::vector<ScoreRow> top;  // at most three, best first
};

class ScoreStore {
 public:
  ~ScoreStore();
  // SQLite at `path` (":memory:" for a store that ends with the process).
  // nullptr with `error` when the database cannot be opened or set up.
  static std::unique_ptr<ScoreStore> Open(const std::string& path, std::string* error);
  // Any store; mobile numbers stored in other forms are merged first.
  static std::unique_ptr<ScoreStore> Open(std::unique_ptr<ScoreDb> db, std::string* error);

  // Stores the report as the child's latest and answers the standing.
  std::optional<ScoreStanding> Report(const ScoreReport& report, std::string* error);
  // Removes the child's row (a parent's "delete my child's data"); the
  // number of rows removed, 0 when there was none.
  std::optional<int64_t> Forget(int64_t application, const std::string& mobile, std::string* error);

 private:
  explicit ScoreStore(std::unique_ptr<ScoreDb> db) : db_(std::move(db)) {}
  std::unique_ptr<ScoreDb> db_;
  std::mutex mutex_;
};

// Checks a report's query values and puts the mobile number in its normal
// form (mobile_number.h); the error names the key, never the value.
std::optional<ScoreReport> ValidateReport(const std::string& mobile, const std::string& name, const std::string& age,
                                          const std::string& city, const std::string& score,
                                          const std::string& application, std::string* error);

}  // namespace kudak::server
