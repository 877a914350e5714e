#include "scores.h"

#include <cstdio>
#include <cstdlib>

#include "mobile_number.h"

namespace kudak::server {
namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Code points that show nothing, or change how the rest of a line shows
// on every child's board.
bool Invisible(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7f && cp <= 0xa0) || cp == 0xad || cp == 0x34f || cp == 0x61c || cp == 0x115f ||
         cp == 0x1160 || cp == 0x1680 || cp == 0x17b4 || cp == 0x17b5 || cp == 0x180e ||
         (cp >= 0x2000 && cp <= 0x200f) ||  // spaces of other widths, zero-width characters, direction marks
         (cp >= 0x2028 && cp <= 0x202f) ||  // line and paragraph separators, embeddings and overrides
         (cp >= 0x205f && cp <= 0x206f) ||  // word joiner, invisible operators, isolates
         cp == 0x3000 || cp == 0x3164 || (cp >= 0xfe00 && cp <= 0xfe0f) || cp == 0xfeff || cp == 0xffa0 ||
         (cp >= 0xfff0 && cp <= 0xfffb) || cp == 0xfffe || cp == 0xffff || (cp >= 0x1bca0 && cp <= 0x1bca3) ||
         (cp >= 0x1d173 && cp <= 0x1d17a) || (cp >= 0xe0000 && cp <= 0xe0fff);
}

// Counts the code points of a name or city that shows as itself: valid
// UTF-8, something besides spaces, nothing invisible, and the zero-width
// non-joiner only between two letters of a word (where Persian writes it);
// -1 otherwise. The game's profile form holds to the same rule.
int64_t TextLength(const std::string& s) {
  constexpr uint32_t kSpace = 0x20, kNonJoiner = 0x200c;
  int64_t count = 0;
  bool shown = false;
  uint32_t before = kSpace;  // the start of the text counts as a space
  bool joinerPending = false;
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
    i += n;
    ++count;
    if (cp == kNonJoiner) {
      if (before == kSpace || before == kNonJoiner) return -1;
      joinerPending = true;
      before = cp;
      continue;
    }
    if (Invisible(cp) || (joinerPending && cp == kSpace)) return -1;
    joinerPending = false;
    if (cp != kSpace) shown = true;
    before = cp;
  }
  return joinerPending || !shown ? -1 : count;
}

bool Digits(const std::string& s, size_t min, size_t max) {
  if (s.size() < min || s.size() > max) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Rows stored before mobile numbers were normalised take the normal form;
// where one child stands under two forms, the row that changed last stays.
bool MergeMobileForms(ScoreDb& db, std::string* error) {
  if (!db.BeginWrite(error)) return false;
  auto Abort = [&] {
    std::string ignored;
    db.Exec("ROLLBACK", &ignored);
    return false;
  };
  auto rows = db.Query("SELECT id, app, mobile, seq FROM scores WHERE NOT (mobile LIKE '09%' AND length(mobile) = 11)"
                       " ORDER BY seq DESC",
                       {}, error);
  if (!rows) return Abort();
  int64_t merged = 0;
  for (const SqlRow& row : *rows) {
    std::string normal = NormalizeMobile(row[2]);
    if (normal == row[2]) continue;
    int64_t id = std::strtoll(row[0].c_str(), nullptr, 10), app = std::strtoll(row[1].c_str(), nullptr, 10),
            seq = std::strtoll(row[3].c_str(), nullptr, 10);
    auto other = db.Query("SELECT seq FROM scores WHERE app = $1 AND mobile = $2", {app, normal}, error);
    if (!other) return Abort();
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
  std::string m = normal.starts_with("+") ? normal.substr(1) : normal;
  if (!Digits(m, 4, 15)) return Bad("'mobile' must be 4 to 15 digits");
  int64_t nameLength = TextLength(name), cityLength = TextLength(city);
  if (nameLength < 1 || nameLength > 40)
    return Bad("'name' must be 1 to 40 characters of text that shows as itself (not only spaces, nothing invisible)");
  if (cityLength < 1 || cityLength > 40)
    return Bad("'city' must be 1 to 40 characters of text that shows as itself (not only spaces, nothing invisible)");
  if (!Digits(age, 1, 3) || std::stoi(age) > 120) return Bad("'age' must be a whole number up to 120");
  if (!Digits(score, 1, 10) || std::stoll(score) > 2147483647)
    return Bad("'score' must be a whole number up to 2147483647");
  if (!Digits(application, 1, 9)) return Bad("'application_id' must be a whole number");
  r.mobile = normal;
  r.name = name;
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
  if (!MergeMobileForms(*db, error)) return nullptr;
  return std::unique_ptr<ScoreStore>(new ScoreStore(std::move(db)));
}

ScoreStore::~ScoreStore() = default;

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
  auto self = db_->Query("SELECT id, name, age, city, score, seq FROM scores WHERE app = $1 AND mobile = $2",
                         {r.application, r.mobile}, error);
  if (!self || self->size() != 1) return Abort();
  const SqlRow& me = self->front();
  ScoreStanding standing;
  standing.self = {Int(me[0]), me[1], me[2], me[3], Int(me[4])};
  auto ahead = db_->Query("SELECT COUNT(*) FROM scores WHERE app = $1 AND (score > $2 OR (score = $2 AND seq < $3))",
                          {r.application, standing.self.score, Int(me[5])}, error);
  if (!ahead || ahead->size() != 1) return Abort();
  standing.rank = Int(ahead->front()[0]) + 1;
  auto top = db_->Query("SELECT id, name, age, city, score FROM scores WHERE app = $1 ORDER BY score DESC, seq ASC"
                        " LIMIT 3",
                        {r.application}, error);
  if (!top) return Abort();
  for (const SqlRow& row : *top) standing.top.push_back({Int(row[0]), row[1], row[2], row[3], Int(row[4])});
  if (!db_->Exec("COMMIT", error)) return Abort();
  return standing;
}

std::optional<int64_t> ScoreStore::Forget(int64_t application, const std::string& mobile, std::string* error) {
  std::lock_guard lock(mutex_);
  auto gone = db_->Query("DELETE FROM scores WHERE app = $1 AND mobile = $2 RETURNING id",
                         {application, NormalizeMobile(mobile)}, error);
  if (!gone) return std::nullopt;
  return static_cast<int64_t>(gone->size());
}

}  // namespace kudak::server
