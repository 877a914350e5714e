// Running the outside programs the content build uses (the speech
// synthesiser, the video encoder): an argument vector, no shell, standard
// input and output on /dev/null.
#pragma once

#include <string>
#include <vector>

namespace contentgen {

// Runs args[0] with `args` and waits; throws ContentError naming `where`
// when it cannot start or exits with an error.
void RunProgram(const std::vector<std::string>& args, const std::string& where);

}  // namespace contentgen
