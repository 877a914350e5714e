// How narration is spoken: the voice table's kinds of line, the words as a
// small child hears them said, one narrator voice over every game, and the
// pauses the built clips really have.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "audio.h"
#include "node.h"
#include "speech.h"

namespace fs = std::filesystem;
using namespace contentgen;
using Json = nlohmann::ordered_json;

namespace {

// Parsing runs with exceptions off, so a missing file or broken JSON gives a discarded value
// instead of a throw. On such a value contains() is false, and callers see it as a document
// without the key.
Json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return Json::parse(in, nullptr, false);
}

// Read once, on first use, and shared by the tests. The parsed document is static too and is made
// before the table, so it lives as long as the table built from it.
const SpeechTable& Table() {
  static const Json doc = ReadJson(fs::path(KUDAK_ASSETS_SOURCE) / "narration.json");
  static const SpeechTable table = ReadSpeechTable(Node(doc, "narration.json: "));
  return table;
}

std::string Said(const SpokenLine& line) {
  std::string s;
  for (const SpokenPart& p : line.parts) s += (s.empty() ? "" : " | ") + p.text;
  return s;
}

struct LineCase {
  const char* text;
  const char* kind;
  const char* said;  // parts joined by " | "
};

class SpokenLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(SpokenLines, TakeTheirKindAndAreSaidAsAChildHearsThem) {
  SpokenLine line = PlanLine(Table(), GetParam().text, "", std::nullopt);
  EXPECT_EQ(line.kind, GetParam().kind) << GetParam().text;
  EXPECT_EQ(Said(line), GetParam().said);
  EXPECT_EQ(line.style.voice, Table().narrator.voice);
}

// The whole line decides the kind, not one word in it: "سه" belongs to a time before "ربع" but to
// a letter's name before "نقطه", and "آفرین!" alone is a word while the same word with more after
// it is a sentence.
INSTANTIATE_TEST_SUITE_P(
    Narration, SpokenLines,
    ::testing::Values(
        // Nine, not "no".
        LineCase{"نه", "number", "نُه"}, LineCase{"ساعت نه", "time", "ساعت نُه"},
        // "and" between numbers is the spoken "-o".
        LineCase{"ساعت دوازده و", "time", "ساعت دوازدهُ"}, LineCase{"بیست و پنج دقیقه", "time", "بیستُ پنج دقیقه"},
        LineCase{"سه ربع", "time", "سه ربع"}, LineCase{"ده", "number", "ده"},
        // "No" stays "no"; the comma and a sentence's end split the line.
        LineCase{"نه، جایش اینجا نیست", "sentence", "نه، | جایش اینجا نیست"},
        LineCase{"آفرین! همه بیدار شدند.", "sentence", "آفرین! | همه بیدار شدند."},
        // A letter's name keeps its numbers as words: "three dots".
        LineCase{"ثِ سه نقطه", "letter", "ثِ سه نقطه"}, LineCase{"جیم", "letter", "جیم"},
        LineCase{"گربه", "word", "گربه"}, LineCase{"آفرین!", "word", "آفرین!"}));

TEST(SpokenLines, ACharacterKeepsItsVoiceButNotAnAdultsPace) {
  // The asked speed of 160 comes back lowered to the table's characterMaxSpeed while voice and
  // pitch pass through unchanged. The case needs a cap of at most 160, or there would be nothing
  // to lower.
  Json entry = Json::parse(R"({"voice": "fa+m1", "pitch": 25, "speed": 160, "text": "نه! این رو نمی‌خوام."})");
  std::string text;
  SpokenLine line = PlanEntry(Table(), Node(entry, "e: "), &text);
  EXPECT_EQ(line.kind, "character");
  EXPECT_EQ(line.style.voice, "fa+m1");
  EXPECT_EQ(line.style.pitch, 25);
  EXPECT_EQ(line.style.speed, Table().characterMaxSpeed);
  EXPECT_EQ(Said(line), "نه! | این رو نمی‌خوام.");  // a character's "no" is no
}

struct BadEntry {
  const char* name;
  const char* entry;
  const char* mentions;
};

class BadVoiceEntries : public ::testing::TestWithParam<BadEntry> {};

TEST_P(BadVoiceEntries, AreErrorsNamingTheEntry) {
  Json entry = Json::parse(GetParam().entry);
  std::string text;
  // Caught by hand because the message is checked as well as the throw. ADD_FAILURE is reached
  // when PlanEntry returns normally; an exception of another type leaves the test and fails it
  // there.
  try {
    PlanEntry(Table(), Node(entry, "voices.x: "), &text);
    ADD_FAILURE() << "no error for " << GetParam().entry;
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().mentions), std::string::npos) << e.what();
  }
}

// The first entry names no voice, which makes it the narrator's line, and so its speed is refused;
// the character entry in the test above may carry one.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadVoiceEntries,
    ::testing::Values(BadEntry{"narrator_rate", R"({"text": "سلام", "speed": 180})", "only a character's line"},
                      BadEntry{"unknown_kind", R"({"text": "سلام", "kind": "shout"})", "no such kind of line: shout"},
                      BadEntry{"misspelt_key", R"({"text": "سلام", "pich": 3})", "unknown key 'pich'"}));

TEST(VoiceTable, AKindMissingOrANumberSaidThatIsNoNumberIsAnError) {
  Json t = ReadJson(fs::path(KUDAK_ASSETS_SOURCE) / "narration.json");
  // Both broken tables are copies of the real one with a single change, so the error can come from
  // nothing else in it.
  Json noLetterKind = t;
  noLetterKind["kinds"].erase("letter");
  Json saidNoNumber = t;
  saidNoNumber["numberSaid"]["گربه"] = "گُربه";
  for (const auto& [doc, mentions] : {std::pair{noLetterKind, "\"letter\" is missing"},
                                      std::pair{saidNoNumber, "not one of the table's numbers"}}) {
    try {
      ReadSpeechTable(Node(doc, "narration.json: "));
      ADD_FAILURE() << mentions;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(mentions), std::string::npos) << e.what();
    }
  }
}

// Every table's lines: the narrator's are in one voice, none faster than the
// table lets a character speak, and every nine in a number or a time is said
// "noh" by the synthesiser itself.
std::string Phonemes(const std::string& voice, const std::string& text) {
  // The process id in the name keeps test processes running at the same time from writing over
  // each other's text.
  fs::path file = fs::temp_directory_path() / ("speech_test_" + std::to_string(::getpid()) + ".txt");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the synthesiser opens it.
  std::ofstream(file) << text;
  // -q makes no sound and -x prints the phonemes. The words go through a file, so the shell does
  // not have to quote them.
  std::string cmd = "espeak-ng -q -x -v '" + voice + "' -f '" + file.string() + "'";
  // pclose as the deleter ends the pipe and waits for the child on return. If popen fails the
  // pointer is null, the deleter is not run and the result is empty, which fails the caller's
  // search for "n'oh".
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  char buf[256];
  while (p && fgets(buf, sizeof buf, p.get())) out += buf;
  fs::remove(file);
  return out;
}

TEST(ContentVoices, OneNarratorAtAChildsPaceAndNineIsNine) {
  int narrated = 0, nines = 0;
  for (const auto& dir : fs::directory_iterator(KUDAK_ASSETS_SOURCE)) {
    fs::path table = dir.path() / "content.json";
    // Plain files in the assets folder, such as narration.json, also drop out here, since no path
    // below a file exists.
    if (!fs::exists(table)) continue;
    Json doc = ReadJson(table);
    if (!doc.contains("voices")) continue;
    for (auto& [name, entry] : doc["voices"].items()) {
      std::string text;
      SpokenLine line = PlanEntry(Table(), Node(entry, table.string() + ": voices." + name), &text);
      // Checked before characters are skipped, because the cap binds them as well; the voice and
      // pitch checks below are for the narrator alone.
      EXPECT_LE(line.style.speed, Table().characterMaxSpeed) << name;
      if (line.kind == "character") continue;
      ++narrated;
      EXPECT_EQ(line.style.voice, Table().narrator.voice) << name;
      EXPECT_EQ(line.style.pitch, Table().narrator.pitch) << name;
      // The spaces added at both ends let a nine that opens or closes the text match as a whole
      // word, while a longer word that merely holds the same letters does not. The kind is asked
      // first because in a sentence this spelling means "no".
      if ((line.kind == "number" || line.kind == "time") && (" " + text + " ").find(" نه ") != std::string::npos) {
        ++nines;
        std::string ph = Phonemes(line.style.voice, Said(line));
        EXPECT_NE(ph.find("n'oh"), std::string::npos) << name << ": " << ph;
        EXPECT_EQ(ph.find("n'a"), std::string::npos) << name << ": " << ph;
      }
    }
  }
  // Without these floors the test would pass when the loop met no voices at all.
  EXPECT_GT(narrated, 100);
  EXPECT_GE(nines, 3);  // the numbers game's nine and the clock's two
}

// The longest stretch of near silence between a clip's first and last sound.
double LongestInnerSilence(const Sound& s) {
  float top = 0;
  for (float v : s.samples) top = std::max(top, std::fabs(v));
  // The threshold is 2% of the clip's own peak, so a quiet recording is judged like a loud one: a
  // peak of 0.5 makes anything under 0.01 silence. In an all-zero clip nothing is below the
  // threshold, and the result is 0.
  float quiet = top * 0.02f;
  // Both ends are trimmed first, so padding before or after the speech cannot pass for a pause.
  size_t first = 0, last = s.samples.size();
  while (first < last && std::fabs(s.samples[first]) < quiet) ++first;
  while (last > first && std::fabs(s.samples[last - 1]) < quiet) --last;
  size_t run = 0, longest = 0;
  for (size_t i = first; i < last; ++i) {
    // One sample at or above the threshold starts the count again; 2205 quiet samples in a row at
    // a rate of 22050 make 0.1 seconds.
    run = std::fabs(s.samples[i]) < quiet ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return static_cast<double>(longest) / s.rate;
}

TEST(BuiltVoices, ACommaIsAPauseAChildCanHear) {
  std::string err;
  Sound withComma = ReadWav(std::string(KUDAK_ASSETS_BUILT) + "/voices/classic_levels/cl_wrong.wav", &err);
  ASSERT_FALSE(withComma.samples.empty()) << err;
  // The table holds milliseconds and the measured pause is in seconds. The pause comes from the
  // built clip but the limit from the source table, so raising commaPauseMs needs the clips built
  // again.
  EXPECT_GE(LongestInnerSilence(withComma), Table().kinds.at("sentence").commaPauseMs / 1000.0);
}

}  // namespace
