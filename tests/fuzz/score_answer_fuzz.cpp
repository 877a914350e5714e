// Any text as the score service's answer: read whole or refused, never a
// crash; what is read keeps to the board's labels.
#include <cstdint>
#include <string_view>

#include "rewards/score_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  if (auto answer = kudak::ScoreAnswer::Parse(text, &why)) {
    for (const auto& e : answer->interData) kudak::MonthOfDate(e.date);
    for (const auto& u : answer->user) kudak::ScoreNumber(u.score);
    for (const auto& d : answer->data) kudak::CharacterCount(kudak::NameLine(d.name, d.age, d.city));
  }
  return 0;
}
