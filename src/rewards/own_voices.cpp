#include "rewards/own_voices.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/io/files.h"
#include "platform/scene/asset_library.h"

namespace kudak {

namespace {
constexpr float kUsualRms = 0.1f;

// Clip names become file paths, so this check comes before they are used as such. Any ".." refuses
// the name, even inside a file name such as "a..b.wav".
bool IsVoiceClip(const std::string& clip) {
  return clip.starts_with(AssetLibrary::kRecordedPrefix) && clip.ends_with(".wav") &&
         clip.find("..") == std::string::npos;
}

// A path without a slash comes back whole, because substr up to npos takes everything.
std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Files under `dir`, depth first; the folders themselves stay.
int RemoveTree(const std::string& dir) {
  int removed = 0;
  for (const std::string& name : Files::List(dir)) {
    const std::string path = Files::Join(dir, name);
    if (Files::IsDirectory(path)) removed += RemoveTree(path);
    else if (Files::Remove(path)) ++removed;
  }
  return removed;
}

// A file of the data directory as a clip, never from the cache: a new take
// has the same path as the last one. Its own source keeps the sound card's
// decoded copy apart from the last one's too.
AudioClip ReadClip(const std::string& dir, const std::string& rel) {
  auto source = std::make_shared<DirectorySource>(dir);
  auto bytes = source->Read(rel);
  std::shared_ptr<AudioClipAsset> clip = bytes ? AudioClipAsset::ParseWhole(*bytes, rel) : nullptr;
  if (!clip) return {};
  // Filled in while the asset can still be changed; the returned AudioClip holds it as const.
  clip->path = rel;
  clip->source = source;
  return AudioClip(std::shared_ptr<const AudioClipAsset>(clip));
}
}  // namespace

std::vector<VoiceLine> OwnVoices::ParseIndex(std::string_view json) {
  std::vector<VoiceLine> lines;
  // With exceptions turned off, damaged JSON gives a discarded value, which is_object() then
  // refuses.
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array()) return lines;
  for (const auto& g : doc["groups"]) {
    if (!g.is_object() || !g.contains("lines") || !g["lines"].is_array()) continue;
    const std::string group = g.value("group", "");
    for (const auto& l : g["lines"]) {
      if (!l.is_object()) continue;
      VoiceLine line{group, l.value("clip", ""), l.value("text", "")};
      // An entry without a text or a usable clip is dropped alone and the rest stay; a missing
      // group name only leaves `group` empty.
      if (!line.text.empty() && IsVoiceClip(line.clip)) lines.push_back(std::move(line));
    }
  }
  return lines;
}

std::vector<VoiceLine> OwnVoices::Lines(World& world) {
  auto bytes = world.System<AssetLibrary>().builtin()->Read(kIndex);
  std::vector<VoiceLine> lines;
  if (bytes) lines = ParseIndex(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  // An index that parses but yields no usable line gets the same warning as one that is missing.
  if (lines.empty()) Log::Warning(std::string("own voices: the list of spoken lines (") + kIndex + ") is missing or damaged");
  return lines;
}

bool OwnVoices::CanRecord(World& world) { return !world.config().dataDir.empty(); }

std::string OwnVoices::KeptPath(World& world, const std::string& clip) {
  return Files::Join(world.config().dataDir, clip);
}

std::string OwnVoices::TakePath(World& world, const std::string& clip) {
  // The clip must have passed IsVoiceClip: substr throws when the name is shorter than the prefix.
  return Files::Join(Files::Join(world.config().dataDir, kTakes), clip.substr(std::string_view(AssetLibrary::kRecordedPrefix).size()));
}

bool OwnVoices::HasKept(World& world, const std::string& clip) {
  return CanRecord(world) && IsVoiceClip(clip) && Files::Exists(KeptPath(world, clip));
}

bool OwnVoices::HasTake(World& world, const std::string& clip) {
  return CanRecord(world) && IsVoiceClip(clip) && Files::Exists(TakePath(world, clip));
}

float OwnVoices::TargetRms(World& world, const std::string& clip) {
  // Read from the built-in assets directly, so a recording the parent kept earlier never becomes
  // the measure for the next one.
  auto bytes = world.System<AssetLibrary>().builtin()->Read(clip);
  auto samples = bytes ? VoiceTake::DecodeWav(*bytes) : std::nullopt;
  float rms = samples ? VoiceTake::Rms(*samples) : 0;
  // A silent clip has an RMS of 0 and also gets the usual level.
  return rms > 0 ? rms : kUsualRms;
}

bool OwnVoices::SaveTake(World& world, const std::string& clip, const VoiceTake::Samples& take) {
  if (!CanRecord(world) || !IsVoiceClip(clip) || take.empty()) return false;
  const std::string path = TakePath(world, clip);
  if (!Files::MakeDirectories(Folder(path)) || !Files::WriteAtomic(path, VoiceTake::EncodeWav(take))) {
    Log::Error("own voices: the take of '" + clip + "' could not be written to " + path);
    return false;
  }
  return true;
}

bool OwnVoices::Keep(World& world, const std::string& clip) {
  if (!HasTake(world, clip)) return false;
  const std::string from = TakePath(world, clip), to = KeptPath(world, clip);
  if (!Files::MakeDirectories(Folder(to)) || !Files::RenameSynced(from, to)) {
    Log::Error("own voices: the take of '" + clip + "' could not be kept as " + to);
    return false;
  }
  // Comes after the rename, so a load that follows finds the new file already in place.
  world.System<AssetLibrary>().cache().ForgetStandIns();
  Log::Info("own voices: '" + clip + "' is now played in the parent's own voice");
  return true;
}

bool OwnVoices::Remove(World& world, const std::string& clip) {
  if (!CanRecord(world) || !IsVoiceClip(clip)) return false;
  bool removed = false;
  for (const std::string& path : {TakePath(world, clip), KeptPath(world, clip)})
    if (Files::Exists(path)) removed = Files::Remove(path) || removed;
  world.System<AssetLibrary>().cache().ForgetStandIns();
  if (removed) Log::Info("own voices: '" + clip + "' is played in the game's own voice again");
  return removed;
}

int OwnVoices::RemoveAll(World& world) {
  if (!CanRecord(world)) return 0;
  const std::string& data = world.config().dataDir;
  // Two waiting takes and three kept recordings give 5; a file that could not be removed is not
  // counted.
  int removed = RemoveTree(Files::Join(data, kTakes)) + RemoveTree(Files::Join(data, AssetLibrary::kRecordedPrefix));
  world.System<AssetLibrary>().cache().ForgetStandIns();
  Log::Info("own voices: every recording was deleted (" + std::to_string(removed) + " files)");
  return removed;
}

AudioClip OwnVoices::ForListening(World& world, const std::string& clip) {
  if (HasTake(world, clip)) {
    const std::string takes = Files::Join(world.config().dataDir, kTakes);
    // This source is rooted in the takes folder, so the name goes in without its prefix; the kept
    // recording below is read from the data directory under its full name. A file that does not
    // parse gives an empty clip and the next choice is tried.
    if (auto c = ReadClip(takes, clip.substr(std::string_view(AssetLibrary::kRecordedPrefix).size()))) return c;
  }
  if (HasKept(world, clip))
    if (auto c = ReadClip(world.config().dataDir, clip)) return c;
  return world.System<AssetLibrary>().Load<AudioClipAsset>(world.System<AssetLibrary>().builtin(), clip);
}

}  // namespace kudak
