// The classic world's level scenes: the number characters story
// ("classic_story"), the three puzzle levels ("classic_puzzle_1" .. 3) and
// the table's levels ("classic_level_5" .. 24), written into OUT_DIR from
// the classic_levels content.
#pragma once

#include <string>

namespace scenegen {
void WriteClassicLevelScenes(const std::string& outDir);
}
