// How a line of narration is spoken. The voice table (assets/narration.json)
// gives the one narrator voice every game speaks with and, for each kind
// of line (a sentence, a word said alone, a number, a time, a letter's
// name, a character's own line), its rate, the gap between words and the
// pauses at commas and between sentences. A line's kind follows from its
// words unless its entry names one; only a character brings a voice of its
// own, and even a character is held to the table's slowest-for-children
// rate.
//
// What the synthesiser is given is the line as a small child hears it
// said, not as it is written: in a number or a time "نه" is nine (noh), not
// "no" (na), and "و" between two numbers is the spoken "-o" ("بیستُ پنج"),
// not the written "va". The shown text never changes.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "node.h"

namespace contentgen {

struct VoiceStyle {
  std::string voice = "fa+f4";
  int speed = 120, pitch = 62, gap = 2;  // words a minute, 0..99, 10 ms units
};

struct SpeechKind {
  int speed = 120;                // words a minute
  int gap = 2;                    // between words, 10 ms units
  int commaPauseMs = 0;           // after a comma inside the line
  int sentencePauseMs = 0;        // after a sentence's end inside the line
  bool saidAsNumber = false;      // the number rules apply
};

struct SpeechTable {
  VoiceStyle narrator;
  std::map<std::string, SpeechKind> kinds;
  std::set<std::string> numberWords, timeWords, letterNames;
  std::map<std::string, std::string> numberSaid;  // a written number word → how it is said
  std::string andWord = "و", andSaid = "ُ";       // "و" between numbers joins the word before
  int characterMaxSpeed = 130;
};

// Reads the table; throws ContentError naming the entry at fault.
SpeechTable ReadSpeechTable(const Node& root);

struct SpokenPart {
  std::string text;     // what the synthesiser says
  int pauseAfterMs = 0;  // silence after it
};

struct SpokenLine {
  std::string kind;
  VoiceStyle style;
  std::vector<SpokenPart> parts;
};

// The kind a line's words make it: "number" (number words only), "time"
// (numbers with the clock's words), "letter" (a letter's name first),
// "word" (one or two words, no sentence), else "sentence".
std::string KindOf(const SpeechTable& table, const std::string& text);

// How `text` is spoken. `kind` "" takes KindOf; `own` is a character's
// voice, which makes the line a "character" line.
SpokenLine PlanLine(const SpeechTable& table, const std::string& text, const std::string& kind,
                    const std::optional<VoiceStyle>& own);

// A voice entry of a content table (a string, or an object with "text" and
// an optional "kind" or a character's "voice", "speed", "pitch", "gap").
SpokenLine PlanEntry(const SpeechTable& table, const Node& entry, std::string* text);

// A fingerprint of everything that decides the clip: changes rebuild it.
std::string Fingerprint(const SpokenLine& line);

}  // namespace contentgen
