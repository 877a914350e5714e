// Names and cities the score board must show as they are, and ones it must
// refuse: what shows nothing (zero-width and invisible characters, spaces
// other than the plain one, only spaces) or turns the rest of a board line
// around (bidi controls). The profile form and the score service hold to
// the same rule, so both test this one table.
#pragma once

#include <ostream>
#include <string>

namespace kudak::shown_names {

struct ShownName {
  const char* what;
  std::string text;
  bool shown;
};
inline void PrintTo(const ShownName& n, std::ostream* os) { *os << n.what; }

inline const ShownName kCases[] = {
    {"PersianLetters", "سارا", true},
    {"TwoWords", "سارا جان", true},
    {"NonJoinerInsideAWord", "محمد\u200cرضا", true},
    {"PersianDigits", "سارا ۲", true},
    {"LatinAndDigits", "Sara 5", true},
    {"OneLetter", "آ", true},
    {"OnlySpaces", "   ", false},
    {"OneSpace", " ", false},
    {"ZeroWidthSpace", "سا\u200bرا", false},
    {"OnlyAZeroWidthSpace", "\u200b", false},
    {"ZeroWidthJoiner", "سا\u200dرا", false},
    {"WordJoiner", "سا\u2060را", false},
    {"ByteOrderMark", "\ufeffسارا", false},
    {"SoftHyphen", "سا\u00adرا", false},
    {"RightToLeftOverride", "\u202eسارا", false},
    {"LeftToRightEmbedding", "\u202aSara", false},
    {"RightToLeftIsolate", "\u2067سارا", false},
    {"RightToLeftMark", "سارا\u200f", false},
    {"ArabicLetterMark", "\u061cسارا", false},
    {"NoBreakSpace", "سارا\u00a0جان", false},
    {"OnlyNoBreakSpaces", "\u00a0\u00a0", false},
    {"IdeographicSpace", "سارا\u3000", false},
    {"LineSeparator", "سا\u2028را", false},
    {"ParagraphSeparator", "سا\u2029را", false},
    {"HangulFiller", "\u3164", false},
    {"NonJoinerFirst", "\u200cسارا", false},
    {"NonJoinerLast", "سارا\u200c", false},
    {"NonJoinerAfterASpace", "سارا \u200cجان", false},
    {"NonJoinerBeforeASpace", "سارا\u200c جان", false},
    {"TwoNonJoiners", "سا\u200c\u200cرا", false},
    {"OnlyANonJoiner", "\u200c", false},
    {"Tab", "سا\tرا", false},
    {"ControlOfTheSecondSet", "سا\u0085را", false},
    {"TagCharacter", "سارا\U000E0041", false},
};

}  // namespace kudak::shown_names
