// The classic world's level scenes: the number characters story
// ("classic_story") and the three puzzle levels ("classic_puzzle_1" .. 3),
// written into OUT_DIR from the classic_levels content.
#pragma once

#include <string>

namespace scenegen {
void WriteClassicLevelScenes(const std::string& outDir);
}
