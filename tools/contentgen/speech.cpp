/*
 * Decides how a written line is to be spoken: its kind, its voice settings, and the parts it is
 * split into with a pause after each. ReadSpeechTable checks the voice table once, and the
 * planning functions then only read it. PlanEntry takes a line's table entry and hands it to
 * PlanLine, which asks KindOf for the kind if none is given, rewrites numbers as they are said,
 * and cuts the line at its punctuation. Fingerprint turns the result into text that can be
 * compared or hashed.
 */
#include "speech.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <sstream>

namespace contentgen {
namespace {

// Kept as strings because the Arabic marks take more than one byte in UTF-8; all matching and
// cutting works on whole marks.
const char* const kCommas[] = {"،", ","};
const char* const kSentenceEnds[] = {".", "!", "؟", "?"};

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The word without the punctuation that may end it, and that punctuation.
std::pair<std::string, std::string> Bare(const std::string& word) {
  std::string w = word, tail;
  // Repeats until a pass removes nothing, since marks can follow one another in any order. From
  // "yes!?" the first pass takes "?" and the second "!"; each is put in front of the tail, which
  // ends as "!?" in the written order.
  for (bool cut = true; cut;) {
    cut = false;
    for (const char* const* set : {std::begin(kCommas), std::begin(kSentenceEnds)}) {
      const char* const* end = set == std::begin(kCommas) ? std::end(kCommas) : std::end(kSentenceEnds);
      for (const char* const* p = set; p != end; ++p) {
        if (EndsWith(w, *p)) {
          w.resize(w.size() - std::strlen(*p));
          tail = *p + tail;
          cut = true;
        }
      }
    }
  }
  return {w, tail};
}

// The count is passed in because the array arrives as a bare pointer.
bool EndsWithAny(const std::string& tail, const char* const* set, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (EndsWith(tail, set[i])) return true;
  return false;
}

// Splits on white space, so runs of spaces vanish and a blank text gives an empty list.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::set<std::string> WordSet(const Node& n) {
  std::set<std::string> out;
  for (size_t i = 0; i < n.Size(); ++i) out.insert(n.Item(i).String());
  return out;
}

// Speed and gap fall back to the defaults of SpeechKind. A pause left out is 0, which makes
// PlanLine carry on without a break at that mark.
SpeechKind ReadKind(const Node& n) {
  SpeechKind k;
  k.speed = n.Int("speed", k.speed, 60, 300);
  k.gap = n.Int("gap", k.gap, 0, 50);
  k.commaPauseMs = n.Int("commaPause", 0, 0, 2000);
  k.sentencePauseMs = n.Int("sentencePause", 0, 0, 2000);
  k.saidAsNumber = n.Bool("number", false);
  n.Done();
  return k;
}

// The complete list of kinds: ReadSpeechTable refuses a name outside it and also a table that
// lacks one of them, so PlanLine can look up any of these without a test.
const char* const kKinds[] = {"sentence", "word", "number", "time", "letter", "character"};

}  // namespace

// Order matters here: the kinds are complete before the character's speed is taken from them, and
// the number words are loaded before "numberSaid" is checked against them.
SpeechTable ReadSpeechTable(const Node& root) {
  SpeechTable t;
  if (!root.IsObject()) root.Fail("expected an object");
  Node narrator = root.At("narrator");
  t.narrator.voice = narrator.String("voice", t.narrator.voice);
  t.narrator.pitch = narrator.Int("pitch", t.narrator.pitch, 0, 99);
  narrator.Done();
  Node kinds = root.At("kinds");
  for (auto& [name, k] : kinds.Members()) {
    if (std::find(std::begin(kKinds), std::end(kKinds), name) == std::end(kKinds)) k.Fail("no such kind of line");
    t.kinds[name] = ReadKind(k);
  }
  for (const char* k : kKinds)
    if (!t.kinds.count(k)) kinds.Fail(std::string("the kind \"") + k + "\" is missing");
  t.characterMaxSpeed = t.kinds["character"].speed;
  t.numberWords = WordSet(root.At("numbers"));
  t.timeWords = WordSet(root.At("timeWords"));
  t.letterNames = WordSet(root.At("letters"));
  for (auto& [written, said] : root.At("numberSaid").Members()) {
    if (!t.numberWords.count(written)) said.Fail("not one of the table's numbers");
    t.numberSaid[written] = said.String();
  }
  if (auto a = root.Find("and")) {
    t.andWord = a->At("written").String();
    t.andSaid = a->At("said").String();
    a->Done();
  }
  root.Done();
  return t;
}

// The tests run from narrow to wide. Each number line would also pass as a time, so numbers are
// tested first. The letter test looks at the first word alone, whatever the line's length.
std::string KindOf(const SpeechTable& t, const std::string& text) {
  std::vector<std::string> words = Words(text);
  if (words.empty()) return "sentence";
  bool allNumbers = true, allTime = true, anyContent = false, innerBreak = false;
  for (size_t i = 0; i < words.size(); ++i) {
    auto [w, tail] = Bare(words[i]);
    bool number = t.numberWords.count(w) > 0, joins = w == t.andWord;
    allNumbers = allNumbers && (number || joins);
    allTime = allTime && (number || joins || t.timeWords.count(w) > 0);
    // A line made of nothing but the joining word is neither a number nor a time.
    anyContent = anyContent || !joins;
    // Punctuation after the last word does not count as a break: of lines with no table words,
    // "yes no." is a word and "yes, no" a sentence.
    if (i + 1 < words.size() && !tail.empty()) innerBreak = true;
  }
  if (anyContent && allNumbers) return "number";
  if (anyContent && allTime) return "time";
  if (t.letterNames.count(Bare(words[0]).first)) return "letter";
  if (words.size() <= 2 && !innerBreak) return "word";
  return "sentence";
}

// A voice of its own makes the line a character's, whatever kind was asked for. Otherwise an empty
// kind is worked out from the text. The kind must be in the table, or the lookup throws; PlanEntry
// checks this beforehand.
SpokenLine PlanLine(const SpeechTable& t, const std::string& text, const std::string& kindAsked,
                    const std::optional<VoiceStyle>& own) {
  SpokenLine line;
  line.kind = own ? "character" : kindAsked.empty() ? KindOf(t, text) : kindAsked;
  const SpeechKind& kind = t.kinds.at(line.kind);
  if (own) {
    line.style = *own;
    // A character may speak more slowly than the table's character speed but not faster.
    line.style.speed = std::min(own->speed, t.characterMaxSpeed);
  } else {
    line.style = t.narrator;
    line.style.speed = kind.speed;
    line.style.gap = kind.gap;
  }
  // The words as they are said.
  std::vector<std::string> said;
  for (const std::string& word : Words(text)) {
    auto [w, tail] = Bare(word);
    if (kind.saidAsNumber) {
      // With no word before it to join, the "and" falls through and is said as an ordinary word.
      if (w == t.andWord && !said.empty()) {
        // "بیست و پنج" is said "بیستُ پنج": the and joins the word before.
        std::string& before = said.back();
        auto [b, btail] = Bare(before);
        before = b + t.andSaid + btail + tail;
        continue;
      }
      // Looked up without its punctuation, which is put back afterwards so that the pause is still
      // found below.
      if (auto s = t.numberSaid.find(w); s != t.numberSaid.end()) w = s->second;
    }
    said.push_back(w + tail);
  }
  // Parts end at a comma or a sentence's end inside the line.
  SpokenPart part;
  for (size_t i = 0; i < said.size(); ++i) {
    part.text += (part.text.empty() ? "" : " ") + said[i];
    // The last word never starts a pause, so a closing full stop stays in the text and adds no
    // silence.
    if (i + 1 == said.size()) break;
    std::string tail = Bare(said[i]).second;
    // The last mark of the tail decides. With a comma pause of 200, "a, b c" becomes "a," followed
    // by 200 ms and then "b c"; with a pause of 0 it stays one part.
    int pause = EndsWithAny(tail, kSentenceEnds, std::size(kSentenceEnds)) ? kind.sentencePauseMs
                : EndsWithAny(tail, kCommas, std::size(kCommas))          ? kind.commaPauseMs
                                                                         : 0;
    if (pause > 0) {
      part.pauseAfterMs = pause;
      line.parts.push_back(std::move(part));
      part = {};
    }
  }
  // Empty only when the text had no words, in which case the line has no parts.
  if (!part.text.empty()) line.parts.push_back(std::move(part));
  return line;
}

// An entry is either a plain string, planned with the narrator's voice, or an object with a
// "text". The text is also handed back through the pointer, which must not be null.
SpokenLine PlanEntry(const SpeechTable& t, const Node& e, std::string* text) {
  if (e.IsString()) {
    *text = e.String();
    return PlanLine(t, *text, "", std::nullopt);
  }
  *text = e.At("text").String();
  std::string kind = e.String("kind", "");
  if (!kind.empty() && !t.kinds.count(kind)) e.Fail("no such kind of line: " + kind);
  std::optional<VoiceStyle> own;
  if (e.Has("voice")) {
    // Starts from the narrator, so pitch and gap are inherited unless the entry sets them, while
    // speed starts from the character limit.
    VoiceStyle s = t.narrator;
    s.voice = e.String("voice", s.voice);
    s.speed = e.Int("speed", t.characterMaxSpeed, 60, 300);
    s.pitch = e.Int("pitch", s.pitch, 0, 99);
    s.gap = e.Int("gap", s.gap, 0, 50);
    own = s;
  } else if (e.Has("speed") || e.Has("pitch") || e.Has("gap")) {
    e.Fail("only a character's line (with its own \"voice\") sets a rate or pitch; the narrator's are the voice table's");
  }
  e.Done();
  return PlanLine(t, *text, kind, own);
}

// Holds the kind, the voice settings and each part in order with its pause, such as "|a,@200", so
// a change to any of them gives a different string.
std::string Fingerprint(const SpokenLine& line) {
  std::string f = line.kind + "|" + line.style.voice + "|" + std::to_string(line.style.speed) + "|" +
                  std::to_string(line.style.pitch) + "|" + std::to_string(line.style.gap);
  for (const SpokenPart& p : line.parts) f += "|" + p.text + "@" + std::to_string(p.pauseAfterMs);
  return f;
}

}  // namespace contentgen
