// The score store's SQLite database: one connection, WAL journal.
#include <sqlite3.h>

#include "score_db.h"

namespace kudak::server {
namespace {

class SqliteDb : public ScoreDb {
 public:
  ~SqliteDb() override {
    if (db_) sqlite3_close(db_);
  }

  bool Open(const std::string& path, std::string* error) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
      if (error) *error = "cannot open the score database " + path + ": " + sqlite3_errmsg(db_);
      return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL with NORMAL sync: a commit is not flushed to the disk each time,
    // so a power cut may lose the last few reports (each child re-reports
    // its whole total on every exchange) but never damages the file; a
    // flush per report would bound the service to the disk's flush rate.
    bool ok = Exec("PRAGMA journal_mode=WAL", error) && Exec("PRAGMA synchronous=NORMAL", error) &&
              Exec("CREATE TABLE IF NOT EXISTS scores ("
                " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                " app INTEGER NOT NULL, mobile TEXT NOT NULL,"
                " name TEXT NOT NULL, age TEXT NOT NULL, city TEXT NOT NULL,"
                " score INTEGER NOT NULL, seq INTEGER NOT NULL,"
                " UNIQUE (app, mobile))",
                error);
    for (const char* index : kScoreIndexes) ok = ok && Exec(index, error);
    return ok;
  }

  std::optional<std::vector<SqlRow>> Query(const char* sql, const std::vector<SqlValue>& params,
                                           std::string* error) override {
    sqlite3_stmt* stmt = nullptr;
    auto Fail = [&] {
      if (error) *error = std::string("score database: ") + sqlite3_errmsg(db_);
      sqlite3_finalize(stmt);
      return std::optional<std::vector<SqlRow>>();
    };
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return Fail();
    // "$n" is a named parameter to SQLite; each is bound by its name.
    for (size_t i = 0; i < params.size(); ++i) {
      int at = sqlite3_bind_parameter_index(stmt, ("$" + std::to_string(i + 1)).c_str());
      if (at == 0) continue;
      int rc = std::holds_alternative<int64_t>(params[i])
                   ? sqlite3_bind_int64(stmt, at, std::get<int64_t>(params[i]))
                   : sqlite3_bind_text(stmt, at, std::get<std::string>(params[i]).data(),
                                       static_cast<int>(std::get<std::string>(params[i]).size()), SQLITE_TRANSIENT);
      if (rc != SQLITE_OK) return Fail();
    }
    std::vector<SqlRow> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      SqlRow row;
      for (int col = 0; col < sqlite3_column_count(stmt); ++col) {
        const unsigned char* text = sqlite3_column_text(stmt, col);
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                         static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
      }
      rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) return Fail();
    sqlite3_finalize(stmt);
    return rows;
  }

  bool BeginWrite(std::string* error) override { return Exec("BEGIN IMMEDIATE", error); }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<ScoreDb> OpenSqliteScores(const std::string& path, std::string* error) {
  auto db = std::make_unique<SqliteDb>();
  if (!db->Open(path, error)) return nullptr;
  return db;
}

}  // namespace kudak::server
