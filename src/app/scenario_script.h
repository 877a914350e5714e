// Scenario scripts: a scenario file unrolled into the flat list of commands
// it plays. Besides the runner's commands a file may hold
//   repeat N ... end                the lines N times, $i = 0 .. N-1
//   for VAR... in VALUE... ... end  the lines once per value (per group of
//                                   values, with several VARs), $VAR the
//                                   value, $i its position from 0
//   include FILE [ARG=VALUE...]     the lines of FILE (relative to this
//                                   file), which sees only its $ARGs
// and `$NAME`, `${NAME}` and `$((EXPR))` (integer + - * / % and brackets)
// in any line; `$$` is a dollar sign, a line ending in `\` goes on on the
// next. Everything is unrolled before anything runs, so a script with an
// unknown command, a loop without `end`, an unknown variable or a bad or
// circular include plays nothing and names the file and line at fault.
// Each command keeps the places it was reached through, so a failure deep
// in an include says where from.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kudak {

struct ScriptPlace {
  std::string file;
  int line = 0;
  std::string via;  // for the places around a command: "for animal=cat i=0", "repeat i=2", "include N=3"
};

struct ScriptCommand {
  std::string text;
  std::vector<ScriptPlace> trace;  // its own line first, then each loop and include around it, outwards
};

struct Script {
  std::vector<ScriptCommand> commands;
  std::string error;  // "FILE:LINE: what" and where it was reached from; empty when the script is good
};

using ScriptReader = std::function<std::optional<std::string>(const std::string& path)>;

// `isCommand` tells the runner's commands from unknown words.
Script LoadScript(const std::string& path, const std::function<bool(std::string_view)>& isCommand,
                  const ScriptReader& read);

// The words that only a script file may use (`--script -` runs one command a line).
bool IsScriptWord(std::string_view word);

// "FILE:LINE".
std::string PlaceName(const ScriptPlace& place);
// One "\n  in ... at FILE:LINE" line per loop and include around a command.
std::string ReachedFrom(const std::vector<ScriptPlace>& trace);

}  // namespace kudak
