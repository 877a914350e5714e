/*
 * Checks how a scenario text is unrolled into a flat list of commands, without a world or a disk.
 * Each table case hands its files to Load, which gives LoadScript a small command set and a reader
 * over the map. The resulting Script is then compared either by its commands or by its error,
 * since a script with an error must hold no commands. The last test looks at the trace each
 * command carries.
 */
#include "app/scenario_script.h"

#include <gtest/gtest.h>

#include <map>

namespace kudak {
namespace {

using Files = std::map<std::string, std::string>;

// The name goes to the test framework unchanged, so it has to be made of letters and digits only.
struct Case {
  const char* name;
  Files files;                // "main.scenario" is the one run
  const char* commands;       // the unrolled commands, one a line; null when it must fail
  const char* error = "";     // what the error must contain
};

// Joins the commands with line breaks and puts none at the end, so an expected text must not end
// in one either.
std::string Unrolled(const Script& s) {
  std::string out;
  for (const auto& c : s.commands) out += (out.empty() ? "" : "\n") + c.text;
  return out;
}

// Only these four words count as commands here, so a word such as jump is a fault. The reader
// answers nullopt for a path that is not in the map, which stands for a file that cannot be read.
// Paths are matched as whole strings, so an include inside steps/ is found only if it was resolved
// to steps/ first.
Script Load(const Files& files) {
  auto isCommand = [](std::string_view w) { return w == "wait" || w == "print" || w == "tap" || w == "expect"; };
  return LoadScript("main.scenario", isCommand, [&files](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  });
}

class Unroll : public ::testing::TestWithParam<Case> {};

// A null commands field selects the failing branch. There the error only has to contain the given
// text, so a case may name just the message, or also the file, the line and the chain of loops and
// includes.
TEST_P(Unroll, GivesTheCommandsOrNamesTheFault) {
  const Case& c = GetParam();
  Script s = Load(c.files);
  if (c.commands) {
    EXPECT_EQ(s.error, "");
    EXPECT_EQ(Unrolled(s), c.commands);
  } else {
    EXPECT_NE(s.error.find(c.error), std::string::npos) << "error: " << s.error;
    EXPECT_TRUE(s.commands.empty()) << "a bad script plays nothing";
  }
}

// Arithmetic is on whole numbers: 7 % 4 is 3 and 3 / 2 is 1, so the three passes give 10 - 1 = 9,
// 20 - 1 = 19 and 30 - 1 = 29. With two loop variables, the values 1 2 3 4 make two passes, while
// 1 2 3 is refused. Loop variables do not reach into an include; a value gets there only as a
// NAME=VALUE argument. Errors with a chain start at the fault and go outwards, one line for each
// include or loop on the way.
INSTANTIATE_TEST_SUITE_P(
    Scripts, Unroll,
    ::testing::Values(
        Case{"PlainLinesWithoutBlanksOrComments", {{"main.scenario", "wait 1\n# note\n\n  tap 1 2\r\n"}}, "wait 1\ntap 1 2"},
        Case{"RepeatCountsFromZero", {{"main.scenario", "repeat 3\n  wait $i\nend"}}, "wait 0\nwait 1\nwait 2"},
        Case{"RepeatZeroRunsNothing", {{"main.scenario", "repeat 0\n  wait 1\nend\nwait 2"}}, "wait 2"},
        Case{"ForGivesEachValueAndItsIndex", {{"main.scenario", "for x in a b\n  print $x $i\nend"}}, "print a 0\nprint b 1"},
        Case{"ForTakesValuesInGroups", {{"main.scenario", "for a b in 1 2 3 4\n  wait $a$b\nend"}}, "wait 12\nwait 34"},
        Case{"InnerLoopsIndexHidesTheOuter",
             {{"main.scenario", "for x in a b\n  repeat 2\n    print $x$i\n  end\nend"}}, "print a0\nprint a1\nprint b0\nprint b1"},
        Case{"BracesAndDoubleDollar", {{"main.scenario", "for x in q\n  print ${x}y $$x $\nend"}}, "print qy $x $"},
        Case{"Arithmetic", {{"main.scenario", "repeat 3\n  wait $((10 * ($i + 1) - 7 % 4 / 2))\nend"}}, "wait 9\nwait 19\nwait 29"},
        Case{"QuotesKeepBlanksInAValue", {{"main.scenario", "for t in \"a b\" c\n  print $t\nend"}}, "print a b\nprint c"},
        Case{"BackslashGoesOnOnTheNextLine", {{"main.scenario", "for x in \\\n  a \\\n  b\n  wait $x\nend"}}, "wait a\nwait b"},
        Case{"IncludeWithArguments",
             {{"main.scenario", "include steps/s.steps N=2 T=\"a b\""}, {"steps/s.steps", "repeat $N\n  print $T\nend"}},
             "print a b\nprint a b"},
        Case{"IncludeIsRelativeToTheIncludingFile",
             {{"main.scenario", "include steps/s.steps"}, {"steps/s.steps", "include t.steps X=1"}, {"steps/t.steps", "wait $X"}},
             "wait 1"},
        Case{"AVariableCanHoldTheCommand", {{"main.scenario", "for c in wait print\n  $c 1\nend"}}, "wait 1\nprint 1"},
        Case{"UnknownCommand", {{"main.scenario", "wait 1\njump 3"}}, nullptr, "main.scenario:2: unknown command 'jump'"},
        Case{"UnknownCommandFromAVariable", {{"main.scenario", "for c in jump\n  $c 1\nend"}}, nullptr,
             "main.scenario:2: unknown command 'jump'\n  in for at main.scenario:1 (c=jump i=0)"},
        Case{"LoopWithoutEnd", {{"main.scenario", "wait 1\nrepeat 2\n  wait 1"}}, nullptr, "main.scenario:2: repeat has no end"},
        Case{"EndWithoutLoop", {{"main.scenario", "wait 1\nend"}}, nullptr, "main.scenario:2: end without a repeat or for"},
        Case{"RepeatWithoutACount", {{"main.scenario", "repeat many\nend"}}, nullptr, "main.scenario:1: repeat needs a count"},
        Case{"NegativeRepeat", {{"main.scenario", "repeat -1\nend"}}, nullptr, "repeat needs a count"},
        Case{"ForWithoutIn", {{"main.scenario", "for x a b\nend"}}, nullptr, "for VAR... in VALUE..."},
        Case{"ValuesThatMakeNoGroups", {{"main.scenario", "for a b in 1 2 3\nend"}}, nullptr, "3 values do not make groups of 2"},
        Case{"TheIndexIsNoLoopVariable", {{"main.scenario", "for i in 1\nend"}}, nullptr, "$i is the index"},
        Case{"UnknownVariable", {{"main.scenario", "print $nope"}}, nullptr, "main.scenario:1: unknown variable $nope"},
        Case{"UnclosedQuote", {{"main.scenario", "include s.steps T=\"a b"}}, nullptr, "a quote is not closed"},
        Case{"DivisionByZero", {{"main.scenario", "repeat 1\n  wait $((1 / $i))\nend"}}, nullptr, "division by zero"},
        Case{"BadArithmetic", {{"main.scenario", "wait $((1 +))"}}, nullptr, "cannot work out '1 +'"},
        Case{"AnIncludeSeesOnlyItsArguments",
             {{"main.scenario", "for x in a\n  include s.steps\nend"}, {"s.steps", "print $x"}}, nullptr,
             "s.steps:1: unknown variable $x\n  in include at main.scenario:2\n  in for at main.scenario:1 (x=a i=0)"},
        Case{"MissingInclude", {{"main.scenario", "wait 1\ninclude nowhere.steps"}}, nullptr,
             "main.scenario:2: cannot read nowhere.steps"},
        Case{"BadIncludeArgument", {{"main.scenario", "include s.steps N"}, {"s.steps", "wait 1"}}, nullptr,
             "an include's argument is NAME=VALUE, not 'N'"},
        Case{"IncludeCycle",
             {{"main.scenario", "include a.steps"}, {"a.steps", "wait 1\ninclude b.steps"}, {"b.steps", "include a.steps"}},
             nullptr, "b.steps:1: include cycle: main.scenario -> a.steps -> b.steps -> a.steps"},
        Case{"FaultInAnIncludedFileNamesThatFile",
             {{"main.scenario", "include s.steps"}, {"s.steps", "wait 1\nrepeat 2\n"}}, nullptr,
             "s.steps:2: repeat has no end\n  in include at main.scenario:1"},
        Case{"MissingScenario", {}, nullptr, "cannot read scenario main.scenario"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Unroll, EveryCommandKnowsTheLoopsAndIncludesItWasReachedThrough) {
  Script s = Load({{"main.scenario", "\nfor x in a b\n  include s.steps V=$x\nend"}, {"s.steps", "wait 1\nprint $V"}});
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.commands.size(), 4u);
  // Two passes of two commands each make four; index 3 is the print of the second pass, where x is
  // b and i is 1.
  const ScriptCommand& last = s.commands[3];
  EXPECT_EQ(last.text, "print b");
  // A trace begins with the command's own place; ReachedFrom then lists what led there, innermost
  // first.
  EXPECT_EQ(PlaceName(last.trace.front()), "s.steps:2");
  EXPECT_EQ(ReachedFrom(last.trace), "\n  in include at main.scenario:3 (V=b)\n  in for at main.scenario:2 (x=b i=1)");
}

}  // namespace
}  // namespace kudak
