// The score service's answer as the board reads it, and the small rules of
// its labels. One JSON object carries three record shapes: "interData"
// (status, rank, month, message, gift picture), "user" (the child's own
// row) and "data" (the top three). The answer is checked whole before any
// of it is applied: something that is not such an object (a web page, a
// list, wrong types, more than kMaxBytes) is refused, so a bad answer can
// never lower the stored coins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kudak {

struct LeaderList {
  std::string status, mySelf, message, date, ImageUrl;
  bool showBox = false, showImageBox = false;
  int messageFont = 0;
};

struct MyUserLeaderBoardList {
  std::string name, age, city, score;
};

struct LeaderBoardList {
  std::string id, name, age, city, score;
  int num = 0;
};

struct ScoreAnswer {
  std::vector<LeaderList> interData;
  std::vector<MyUserLeaderBoardList> user;
  std::vector<LeaderBoardList> data;

  static constexpr size_t kMaxBytes = 64 * 1024;
  // nullopt with `why` (no value of the answer in it) when refused.
  static std::optional<ScoreAnswer> Parse(std::string_view text, std::string* why);
};

// The Persian month of the first of "-01" ... "-12" (in that order) that
// `date` contains; nullopt when none.
std::optional<std::string> MonthOfDate(std::string_view date);
// name + " " + age + " ساله از " + city
std::string NameLine(const std::string& name, const std::string& age, const std::string& city);
// Characters (code points) of UTF-8 text.
size_t CharacterCount(std::string_view text);
// A score's text as a whole number; nullopt when it is not one.
std::optional<int64_t> ScoreNumber(std::string_view text);

}  // namespace kudak
