#include "scores.h"

#include <sqlite3.h>

namespace kudak::server {
namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// One prepared statement, finalized on every path.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return stmt_ != nullptr; }
  Statement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& Bind(int i, const std::string& v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  int Step() { return sqlite3_step(stmt_); }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string Text(int col) const {
    const unsigned char* p = sqlite3_column_text(stmt_, col);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }
  std::string Error() const { return sqlite3_errmsg(db_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Counts code points of valid UTF-8 without control characters; -1 otherwise.
int64_t TextLength(const std::string& s) {
  int64_t count = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return -1;
    uint32_t cp = n == 1 ? c : c & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) return -1;
      cp = (cp << 6) | (cc & 0x3f);
    }
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return -1;
    if (cp < 0x20 || cp == 0x7f) return -1;
    i += n;
    ++count;
  }
  return count;
}

bool Digits(const std::string& s, size_t min, size_t max) {
  if (s.size() < min || s.size() > max) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::optional<ScoreReport> ValidateReport(const std::string& mobile, const std::string& name, const std::string& age,
                                          const std::string& city, const std::string& score,
                                          const std::string& application, std::string* error) {
  auto Bad = [&](const char* text) {
    Fail(error, text);
    return std::optional<ScoreReport>();
  };
  ScoreReport r;
  std::string m = mobile.starts_with("+") ? mobile.substr(1) : mobile;
  if (!Digits(m, 4, 15)) return Bad("'mobile' must be 4 to 15 digits");
  int64_t nameLength = TextLength(name), cityLength = TextLength(city);
  if (nameLength < 1 || nameLength > 40) return Bad("'name' must be 1 to 40 characters of text");
  if (cityLength < 1 || cityLength > 40) return Bad("'city' must be 1 to 40 characters of text");
  if (!Digits(age, 1, 3) || std::stoi(age) > 120) return Bad("'age' must be a whole number up to 120");
  if (!Digits(score, 1, 10) || std::stoll(score) > 2147483647)
    return Bad("'score' must be a whole number up to 2147483647");
  if (!Digits(application, 1, 9)) return Bad("'application_id' must be a whole number");
  r.mobile = mobile;
  r.name = name;
  r.age = std::to_string(std::stoi(age));
  r.city = city;
  r.score = std::stoll(score);
  r.application = std::stoll(application);
  return r;
}

std::unique_ptr<ScoreStore> ScoreStore::Open(const std::string& path, std::string* error) {
  std::unique_ptr<ScoreStore> store(new ScoreStore());
  if (sqlite3_open_v2(path.c_str(), &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    Fail(error, "cannot open the score database " + path + ": " + sqlite3_errmsg(store->db_));
    return nullptr;
  }
  sqlite3_busy_timeout(store->db_, 2000);
  // WAL with NORMAL sync: a commit is not flushed to the disk each time,
  // so a power cut may lose the last few reports (each child re-reports its
  // whole total on every exchange) but never damages the file; a flush per
  // report would bound the service to the disk's flush rate.
  if (!store->Exec("PRAGMA journal_mode=WAL", error) || !store->Exec("PRAGMA synchronous=NORMAL", error) ||
      !store->Exec("CREATE TABLE IF NOT EXISTS scores ("
                   " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                   " app INTEGER NOT NULL, mobile TEXT NOT NULL,"
                   " name TEXT NOT NULL, age TEXT NOT NULL, city TEXT NOT NULL,"
                   " score INTEGER NOT NULL, seq INTEGER NOT NULL,"
                   " UNIQUE (app, mobile))",
                   error) ||
      !store->Exec("CREATE INDEX IF NOT EXISTS scores_rank ON scores (app, score DESC, seq)", error))
    return nullptr;
  return store;
}

ScoreStore::~ScoreStore() {
  if (db_) sqlite3_close(db_);
}

bool ScoreStore::Exec(const char* sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  std::string text = message ? message : "unknown error";
  sqlite3_free(message);
  return Fail(error, "score database: " + text);
}

std::optional<ScoreStanding> ScoreStore::Report(const ScoreReport& r, std::string* error) {
  std::lock_guard lock(mutex_);
  if (!Exec("BEGIN IMMEDIATE", error)) return std::nullopt;
  auto Abort = [&](const std::string& text) {
    Exec("ROLLBACK", nullptr);
    Fail(error, "score database: " + text);
    return std::nullopt;
  };
  ScoreStanding standing;
  {
    Statement find(db_, "SELECT id, score, seq FROM scores WHERE app = ?1 AND mobile = ?2");
    if (!find.ok()) return Abort(find.Error());
    find.Bind(1, r.application).Bind(2, r.mobile);
    int rc = find.Step();
    if (rc == SQLITE_ROW) {
      int64_t id = find.Int(0);
      // A new score moves the child behind others already at it; the same
      // score keeps the place.
      Statement update(db_,
                       "UPDATE scores SET name = ?1, age = ?2, city = ?3, score = ?4, seq = CASE WHEN score = ?4 THEN"
                       " seq ELSE (SELECT MAX(seq) + 1 FROM scores) END WHERE id = ?5");
      if (!update.ok()) return Abort(update.Error());
      update.Bind(1, r.name).Bind(2, r.age).Bind(3, r.city).Bind(4, r.score).Bind(5, id);
      if (update.Step() != SQLITE_DONE) return Abort(update.Error());
    } else if (rc == SQLITE_DONE) {
      Statement insert(db_,
                       "INSERT INTO scores (app, mobile, name, age, city, score, seq) VALUES"
                       " (?1, ?2, ?3, ?4, ?5, ?6, (SELECT COALESCE(MAX(seq), 0) + 1 FROM scores))");
      if (!insert.ok()) return Abort(insert.Error());
      insert.Bind(1, r.application).Bind(2, r.mobile).Bind(3, r.name).Bind(4, r.age).Bind(5, r.city).Bind(6, r.score);
      if (insert.Step() != SQLITE_DONE) return Abort(insert.Error());
    } else {
      return Abort(find.Error());
    }
  }
  {
    Statement self(db_, "SELECT id, name, age, city, score, seq FROM scores WHERE app = ?1 AND mobile = ?2");
    if (!self.ok()) return Abort(self.Error());
    self.Bind(1, r.application).Bind(2, r.mobile);
    if (self.Step() != SQLITE_ROW) return Abort(self.Error());
    standing.self = {self.Int(0), self.Text(1), self.Text(2), self.Text(3), self.Int(4)};
    int64_t seq = self.Int(5);
    Statement rank(db_,
                   "SELECT COUNT(*) FROM scores WHERE app = ?1 AND (score > ?2 OR (score = ?2 AND seq < ?3))");
    if (!rank.ok()) return Abort(rank.Error());
    rank.Bind(1, r.application).Bind(2, standing.self.score).Bind(3, seq);
    if (rank.Step() != SQLITE_ROW) return Abort(rank.Error());
    standing.rank = rank.Int(0) + 1;
  }
  {
    Statement top(db_,
                  "SELECT id, name, age, city, score FROM scores WHERE app = ?1 ORDER BY score DESC, seq ASC LIMIT 3");
    if (!top.ok()) return Abort(top.Error());
    top.Bind(1, r.application);
    int rc;
    while ((rc = top.Step()) == SQLITE_ROW)
      standing.top.push_back({top.Int(0), top.Text(1), top.Text(2), top.Text(3), top.Int(4)});
    if (rc != SQLITE_DONE) return Abort(top.Error());
  }
  if (!Exec("COMMIT", error)) return Abort("cannot commit");
  return standing;
}

}  // namespace kudak::server
