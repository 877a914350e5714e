/*
 * Checks score reports that arrive as text, keeps one row per application and mobile number in a
 * SQL table, and works out where a child stands. ValidateReport turns the raw strings into a
 * ScoreReport with a normalised number, which Report then stores and ranks in one write
 * transaction. The `seq` column breaks ties: among equal scores the lower one ranks first. Opening
 * a store first merges rows that hold older number forms, so later lookups can rely on the normal
 * form. Report and Forget hold the same mutex, because ScoreDb is not thread-safe.
 */
#include "scores.h"

#include <cstdio>
#include <cstdlib>

#include "mobile_number.h"
#include "platform/core/shown_text.h"

namespace kudak::server {
namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Counts the code points of a name or city that shows as itself
// (shown_text.h); -1 otherwise.
int64_t TextLength(const std::string& s) { return ShownTextLength(s); }

// Counts bytes and accepts ASCII digits only. The callers' upper bounds also keep the later stoi
// and stoll calls from throwing: an empty or overlong string never reaches them.
bool Digits(const std::string& s, size_t min, size_t max) {
  if (s.size() < min || s.size() > max) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Rows stored before mobile numbers were normalised take the normal form;
// where one child stands under two forms, the row that changed last stays.
bool MergeMobileForms(ScoreDb& db, std::string* error) {
  // One transaction around the whole merge, so no other server can add or move a row between the
  // lookup and the change, and a failure leaves the table as it was.
  if (!db.BeginWrite(error)) return false;
  auto Abort = [&] {
    // ROLLBACK gets its own string, so that it cannot overwrite the error that caused it.
    std::string ignored;
    db.Exec("ROLLBACK", &ignored);
    return false;
  };
  // Newest first, so of two odd forms of one number the later row is renamed first and the older
  // one then finds it and is deleted.
  auto rows = db.Query("SELECT id, app, mobile, seq FROM scores WHERE NOT (mobile LIKE '09%' AND length(mobile) = 11)"
                       " ORDER BY seq DESC",
                       {}, error);
  if (!rows) return Abort();
  int64_t merged = 0;
  for (const SqlRow& row : *rows) {
    std::string normal = NormalizeMobile(row[2]);
    // The query selects only roughly: a foreign number, for example, is fetched too but has no
    // other form.
    if (normal == row[2]) continue;
    int64_t id = std::strtoll(row[0].c_str(), nullptr, 10), app = std::strtoll(row[1].c_str(), nullptr, 10),
            seq = std::strtoll(row[3].c_str(), nullptr, 10);
    auto other = db.Query("SELECT seq FROM scores WHERE app = $1 AND mobile = $2", {app, normal}, error);
    if (!other) return Abort();
    // With the normal form at seq 7, a "+98" row of the same child at seq 4 is deleted. At seq 9
    // it wins instead: the normal row is deleted first, because app and mobile together must stay
    // unique, and then the "+98" row takes over its number. The delete may match nothing.
    bool keepOther = !other->empty() && std::strtoll(other->front()[0].c_str(), nullptr, 10) > seq;
    bool ok = keepOther ? db.Query("DELETE FROM scores WHERE id = $1", {id}, error).has_value()
                        : db.Query("DELETE FROM scores WHERE app = $1 AND mobile = $2", {app, normal}, error) &&
                              db.Query("UPDATE scores SET mobile = $1 WHERE id = $2", {normal, id}, error);
    if (!ok) return Abort();
    ++merged;
  }
  if (!db.Exec("COMMIT", error)) return Abort();
  if (merged > 0) std::fprintf(stderr, "scores: %lld stored mobile numbers put in their normal form\n",
                               static_cast<long long>(merged));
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
  const std::string normal = NormalizeMobile(mobile);
  // The plus is dropped only for the digit check; a foreign number is stored with it.
  std::string m = normal.starts_with("+") ? normal.substr(1) : normal;
  if (!Digits(m, 4, 15)) return Bad("'mobile' must be 4 to 15 digits");
  int64_t nameLength = TextLength(name), cityLength = TextLength(city);
  // The lower bound also catches the -1 for text that does not show as itself.
  if (nameLength < 1 || nameLength > 40)
    return Bad("'name' must be 1 to 40 characters of text that shows as itself (not only spaces, nothing invisible)");
  if (cityLength < 1 || cityLength > 40)
    return Bad("'city' must be 1 to 40 characters of text that shows as itself (not only spaces, nothing invisible)");
  if (!Digits(age, 1, 3) || std::stoi(age) > 120) return Bad("'age' must be a whole number up to 120");
  // Ten digits can exceed the limit but still fit a long long, so the comparison itself cannot
  // overflow.
  if (!Digits(score, 1, 10) || std::stoll(score) > 2147483647)
    return Bad("'score' must be a whole number up to 2147483647");
  if (!Digits(application, 1, 9)) return Bad("'application_id' must be a whole number");
  r.mobile = normal;
  r.name = name;
  // Through a number and back, so that "007" is stored as "7".
  r.age = std::to_string(std::stoi(age));
  r.city = city;
  r.score = std::stoll(score);
  r.application = std::stoll(application);
  return r;
}

std::unique_ptr<ScoreStore> ScoreStore::Open(const std::string& path, std::string* error) {
  auto db = OpenSqliteScores(path, error);
  return db ? Open(std::move(db), error) : nullptr;
}

std::unique_ptr<ScoreStore> ScoreStore::Open(std::unique_ptr<ScoreDb> db, std::string* error) {
  // No store is handed out until the merge has succeeded; on failure `db` is destroyed here and
  // `error` holds the reason.
  if (!MergeMobileForms(*db, error)) return nullptr;
  return std::unique_ptr<ScoreStore>(new ScoreStore(std::move(db)));
}

ScoreStore::~ScoreStore() = default;

// The write, the rank and the top three share one transaction, so the standing returned belongs to
// the row just stored and no other writer changes it in between.
std::optional<ScoreStanding> ScoreStore::Report(const ScoreReport& r, std::string* error) {
  std::lock_guard lock(mutex_);
  if (!db_->BeginWrite(error)) return std::nullopt;
  auto Abort = [&] {
    std::string ignored;
    db_->Exec("ROLLBACK", &ignored);
    return std::nullopt;
  };
  auto Int = [](const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); };
  // A new score moves the child behind others already at it; the same
  // score keeps the place.
  if (!db_->Query("INSERT INTO scores (app, mobile, name, age, city, score, seq) VALUES"
                  " ($1, $2, $3, $4, $5, $6, (SELECT COALESCE(MAX(seq), 0) + 1 FROM scores))"
                  " ON CONFLICT (app, mobile) DO UPDATE SET name = excluded.name, age = excluded.age,"
                  " city = excluded.city, score = excluded.score,"
                  " seq = CASE WHEN scores.score = excluded.score THEN scores.seq ELSE excluded.seq END",
                  {r.application, r.mobile, r.name, r.age, r.city, r.score}, error))
    return Abort();
  // Read back by its key, since the upsert may have kept an existing row with its own id and seq.
  auto self = db_->Query("SELECT id, name, age, city, score, seq FROM scores WHERE app = $1 AND mobile = $2",
                         {r.application, r.mobile}, error);
  if (!self || self->size() != 1) return Abort();
  const SqlRow& me = self->front();
  ScoreStanding standing;
  standing.self = {Int(me[0]), me[1], me[2], me[3], Int(me[4])};
  // Counts the rows ahead by the same order as the top list below. With 50 at seq 3, 40 at seq 5
  // and this child's 40 at seq 9, two are ahead and the rank is 3.
  auto ahead = db_->Query("SELECT COUNT(*) FROM scores WHERE app = $1 AND (score > $2 OR (score = $2 AND seq < $3))",
                          {r.application, standing.self.score, Int(me[5])}, error);
  if (!ahead || ahead->size() != 1) return Abort();
  standing.rank = Int(ahead->front()[0]) + 1;
  auto top = db_->Query("SELECT id, name, age, city, score FROM scores WHERE app = $1 ORDER BY score DESC, seq ASC"
                        " LIMIT 3",
                        {r.application}, error);
  if (!top) return Abort();
  for (const SqlRow& row : *top) standing.top.push_back({Int(row[0]), row[1], row[2], row[3], Int(row[4])});
  // A standing is returned only once the commit has gone through.
  if (!db_->Exec("COMMIT", error)) return Abort();
  return standing;
}

// Normalises the number itself, so any written form of it finds the row. RETURNING yields one row
// per deletion, which makes the size the count: 0 means nothing was stored, nullopt that the
// statement failed.
std::optional<int64_t> ScoreStore::Forget(int64_t application, const std::string& mobile, std::string* error) {
  std::lock_guard lock(mutex_);
  auto gone = db_->Query("DELETE FROM scores WHERE app = $1 AND mobile = $2 RETURNING id",
                         {application, NormalizeMobile(mobile)}, error);
  if (!gone) return std::nullopt;
  return static_cast<int64_t>(gone->size());
}

}  // namespace kudak::server
