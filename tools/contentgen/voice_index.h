// The index of every spoken line the voice tables make: for each table
// (a game or a shell area, in folder order) its clips with the Persian
// text spoken in them, as `voices.json` at the root of the build's assets:
//
//   {"groups": [{"group": "animals",
//                "lines": [{"clip": "voices/animals/lion.wav", "text": "شیر"}, ...]}, ...]}
//
// The game lists these lines for a parent to record in her own voice, so a
// line added to a table shows there with nothing else to do.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plan.h"

namespace contentgen {

// `tables`: (group, content.json path) in the order the plan read them.
nlohmann::ordered_json VoiceIndex(const std::vector<std::pair<std::string, std::string>>& tables);

// The job that writes the index; its hash follows the index itself.
Job VoiceIndexJob(const PlanOptions& options, const std::vector<std::pair<std::string, std::string>>& tables);

}  // namespace contentgen
