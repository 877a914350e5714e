/*
 * Turns the service's text into typed records, or refuses it with a reason that names the record
 * but quotes no value. Parse checks the size, then the JSON, then lets Entries collect the objects
 * of the three lists, and only then copies their fields with the Read overloads. The first failure
 * ends the work, so a caller gets a complete ScoreAnswer or none. The remaining functions are
 * independent helpers for label and score text.
 */
#include "rewards/score_answer.h"

#include <nlohmann/json.hpp>

namespace kudak {

namespace {
using nlohmann::json;

// Reads `key` of an entry into `out`; a missing key keeps the default, a
// value of another type refuses the answer.
bool Read(const json& entry, const char* key, std::string& out) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return true;
  // Whole numbers become text, so 1250 and "1250" both give "1250"; a fraction such as 12.5 is
  // neither case and refuses the answer.
  if (it->is_string()) out = it->get<std::string>();
  else if (it->is_number_integer()) out = std::to_string(it->get<int64_t>());  // a score sent as a number
  else return false;
  return true;
}
bool Read(const json& entry, const char* key, bool& out) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return true;
  if (!it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}
bool Read(const json& entry, const char* key, int& out) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return true;
  if (!it->is_number_integer()) return false;
  int64_t v = it->get<int64_t>();
  // The range is tested on the 64-bit value, before the cast to int could cut it down.
  if (v < -100000 || v > 100000) return false;
  out = static_cast<int>(v);
  return true;
}

// The entries of one record shape; false when present and not a list of objects.
bool Entries(const json& answer, const char* key, std::vector<const json*>& out, std::string* why) {
  // A missing or null list counts as empty, not as an error, so an answer may carry just some of
  // the three shapes.
  auto it = answer.find(key);
  if (it == answer.end() || it->is_null()) return true;
  if (!it->is_array()) {
    *why = std::string("'") + key + "' is not a list";
    return false;
  }
  for (const json& e : *it) {
    if (!e.is_object()) {
      *why = std::string("an entry of '") + key + "' is not an object";
      return false;
    }
    // Stores pointers into `answer`, not copies; the caller must keep that object alive and
    // unchanged while it uses them. In Parse it is a local that lasts to the end.
    out.push_back(&e);
  }
  return true;
}
}  // namespace

std::optional<ScoreAnswer> ScoreAnswer::Parse(std::string_view text, std::string* why) {
  std::string ignored;
  // Gives a caller that passed null a place to write to, so the code below and Entries can set
  // `*why` without testing it.
  if (!why) why = &ignored;
  if (text.size() > kMaxBytes) {
    *why = "the answer is over " + std::to_string(kMaxBytes) + " bytes";
    return std::nullopt;
  }
  // The last argument turns exceptions off: malformed text comes back as a discarded value, which
  // the next line tests.
  json answer = json::parse(text, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) {
    *why = "the answer is not a JSON object";
    return std::nullopt;
  }
  std::vector<const json*> inter, user, data;
  if (!Entries(answer, "interData", inter, why) || !Entries(answer, "user", user, why) ||
      !Entries(answer, "data", data, why))
    return std::nullopt;
  ScoreAnswer a;
  auto fail = [why](const char* record) {
    *why = std::string("a field of '") + record + "' has the wrong type";
    return std::nullopt;
  };
  for (const json* e : inter) {
    LeaderList l;
    if (!Read(*e, "status", l.status) || !Read(*e, "mySelf", l.mySelf) || !Read(*e, "showBox", l.showBox) ||
        !Read(*e, "message", l.message) || !Read(*e, "date", l.date) || !Read(*e, "messageFont", l.messageFont) ||
        !Read(*e, "showImageBox", l.showImageBox) || !Read(*e, "ImageUrl", l.ImageUrl))
      return fail("interData");
    a.interData.push_back(std::move(l));
  }
  for (const json* e : user) {
    MyUserLeaderBoardList u;
    if (!Read(*e, "name", u.name) || !Read(*e, "age", u.age) || !Read(*e, "city", u.city) ||
        !Read(*e, "score", u.score))
      return fail("user");
    a.user.push_back(std::move(u));
  }
  for (const json* e : data) {
    LeaderBoardList d;
    if (!Read(*e, "id", d.id) || !Read(*e, "num", d.num) || !Read(*e, "name", d.name) || !Read(*e, "age", d.age) ||
        !Read(*e, "city", d.city) || !Read(*e, "score", d.score))
      return fail("data");
    a.data.push_back(std::move(d));
  }
  return a;
}

std::optional<std::string> MonthOfDate(std::string_view date) {
  static const char* const kMonths[] = {"فروردین", "اردیبهشت", "خرداد", "تیر",  "مرداد", "شهریور",
                                        "مهر",     "آبان",     "آذر",   "دی",   "بهمن",  "اسفند"};
  for (int m = 1; m <= 12; ++m) {
    // Builds the two-digit code: 7 gives "-07" and 12 gives "-12". The closing zero ends the
    // string that find reads.
    char code[4] = {'-', static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), 0};
    if (date.find(code) != std::string_view::npos) return kMonths[m - 1];
  }
  return std::nullopt;
}

std::string NameLine(const std::string& name, const std::string& age, const std::string& city) {
  return name + " " + age + " ساله از " + city;
}

size_t CharacterCount(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::optional<int64_t> ScoreNumber(std::string_view text) {
  // At most 18 characters, sign included, keeps the value below 10^18, which int64_t holds, so the
  // loop cannot overflow.
  if (text.empty() || text.size() > 18) return std::nullopt;
  size_t i = text[0] == '-' ? 1 : 0;
  // A lone "-" has no digits and is refused instead of reading as 0.
  if (i == text.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // For "-25" the loop starts after the sign, v goes 2, then 25, and the return gives -25.
    v = v * 10 + (text[i] - '0');
  }
  return text[0] == '-' ? -v : v;
}

}  // namespace kudak
