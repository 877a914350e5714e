// A parent's own recordings of the game's spoken lines, kept in the data
// directory under each clip's own path (<data>/voices/animals/lion.wav for
// "voices/animals/lion.wav"), where the asset lookup finds them first
// (asset_library.h). A new take waits beside them (<data>/voice_takes/...)
// until the parent keeps it; keeping renames it into place, so a clip is
// either the old recording or the new one, never half of one. Files are
// written under a temporary name and renamed.
//
// The list of lines comes from the content: `voices.json` in the built-in
// assets, which the content build writes from the voice tables.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/voice_take.h"
#include "platform/core/world.h"
#include "platform/scene/asset.h"

namespace kudak {

struct VoiceLine {
  std::string group;  // the table it comes from: "animals", "menu", ...
  std::string clip;   // "voices/animals/lion.wav"
  std::string text;   // what is said, in Persian
};

struct OwnVoices {
  static constexpr const char* kIndex = "voices.json";
  static constexpr const char* kTakes = "voice_takes";

  // Every line of the index, group by group in its order; empty (logged)
  // when the index is missing or damaged.
  static std::vector<VoiceLine> Lines(World& world);
  static std::vector<VoiceLine> ParseIndex(std::string_view json);

  // False (nothing can be kept) while the game runs without a data directory.
  static bool CanRecord(World& world);
  static bool HasKept(World& world, const std::string& clip);
  static bool HasTake(World& world, const std::string& clip);
  // The loudness to level a take of `clip` to: the RMS of the game's own
  // clip; a usual speaking level when that cannot be read.
  static float TargetRms(World& world, const std::string& clip);
  // Writes a take that waits to be kept; false (logged) when it could not.
  static bool SaveTake(World& world, const std::string& clip, const VoiceTake::Samples& take);
  // The waiting take becomes the recording played from the next scene on.
  static bool Keep(World& world, const std::string& clip);
  // The game's own clip again; the waiting take goes too.
  static bool Remove(World& world, const std::string& clip);
  // Every recording and waiting take; how many files went.
  static int RemoveAll(World& world);
  // A clip to listen to, read afresh each time: the waiting take, else the
  // kept recording, else the game's own clip.
  static AudioClip ForListening(World& world, const std::string& clip);

  static std::string KeptPath(World& world, const std::string& clip);
  static std::string TakePath(World& world, const std::string& clip);
};

}  // namespace kudak
