/*
 * Parses and writes pack manifests, and keeps the packs a world has loaded. Opening a file or
 * bytes builds an archive and hands it, or the failure, to Register, which does the last checks,
 * records the outcome in lastError_ and lastErrorKind_, and gives the archive to the scene
 * manager. A handle holds just an id and looks its archive up through the current world, so
 * unloading makes handles stale without touching them. Trusted keys are read from the preferences
 * at first use, and checked_ remembers which files passed.
 */
#include "platform/pack/pack.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "platform/scene/asset_library.h"
#include "platform/pack/detail/pack_archive.h"
#include "platform/core/log.h"
#include "platform/io/pack_stream.h"
#include "platform/io/prefs.h"
#include "platform/scene/scene_manager.h"

namespace kudak {
namespace {

using nlohmann::json;

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

bool IsLowerHex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

using detail::Quote;

}  // namespace

bool IsAllowedPackPath(std::string_view path, std::string* why) {
  static const char* const kExtensions[] = {".scene", ".json", ".rig", ".png", ".wav", ".txt", ".ttf", ".otf"};
  if (path.empty() || path.size() > 255) return Fail(why, "an empty or overlong path");
  if (path.front() == '/') return Fail(why, "an absolute path");
  // Unsigned, so bytes from 0x80 up, as in UTF-8 names, pass; as signed chars they would be
  // negative and count as below 0x20.
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return Fail(why, "a path with a control character, '\\' or ':'");
  size_t start = 0;
  for (;;) {
    size_t end = path.find('/', start);
    // For "scenes/a.scene" the first turn takes "scenes" (start 0, end 6) and the next runs from 7
    // to the end. A trailing or doubled slash yields an empty part, which is refused.
    std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return Fail(why, "a path with an empty, '.' or '..' segment");
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // The comparison is case-sensitive, so "a.PNG" is refused, and so is a path that is nothing but
  // an extension, such as ".png".
  for (const char* ext : kExtensions)
    if (path.ends_with(ext) && path.size() > std::string_view(ext).size()) return true;
  return Fail(why, "a file that is not pack data (scene, json, rig, png, wav, txt, ttf, otf)");
}

// Collects the keys first and checks assets and scenes against each other after the loop, when
// both lists are complete. The first problem ends the parse.
std::optional<PackManifest> ParsePackManifest(std::string_view text, std::string* error) {
  auto Bad = [error](std::string why) {
    Fail(error, std::move(why));
    return std::nullopt;
  };
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return Bad("pack.json is not a JSON object");
  PackManifest m;
  bool haveName = false, haveVersion = false, haveAssets = false;
  std::vector<std::string> scenes;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    if (key == "name") {
      if (!v.is_string() || v.get_ref<const std::string&>().empty() || v.get_ref<const std::string&>().size() > 100)
        return Bad("pack.json: 'name' must be a text of 1 to 100 bytes");
      m.name = v.get<std::string>();
      for (unsigned char c : m.name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
          return Bad("pack.json: 'name' has a control character or a slash");
      haveName = true;
    } else if (key == "formatVersion") {
      if (!v.is_number_integer()) return Bad("pack.json: 'formatVersion' must be a whole number");
      // m.formatVersion is not assigned here: the one accepted version is its default.
      if (v.get<int64_t>() != PackManifest::kFormatVersion)
        return Bad("pack.json: format version " + std::to_string(v.get<int64_t>()) + " is not supported (only " +
                   std::to_string(PackManifest::kFormatVersion) + ")");
      haveVersion = true;
    } else if (key == "scenes") {
      if (!v.is_array()) return Bad("pack.json: 'scenes' must be a list of paths");
      for (const json& s : v) {
        if (!s.is_string()) return Bad("pack.json: 'scenes' must be a list of paths");
        scenes.push_back(s.get<std::string>());
      }
    } else if (key == "assets") {
      if (!v.is_array()) return Bad("pack.json: 'assets' must be a list");
      for (const json& a : v) {
        // Size 3 plus the three named keys means no other key can be present. Each contains comes
        // before its a[...] because the const operator[] needs the key to exist.
        if (!a.is_object() || a.size() != 3 || !a.contains("path") || !a["path"].is_string() || !a.contains("size") ||
            !a["size"].is_number_integer() || !a.contains("sha256") || !a["sha256"].is_string()) {
          return Bad("pack.json: each asset must be {\"path\": text, \"size\": whole number, \"sha256\": text}");
        }
        PackAsset asset{a["path"].get<std::string>(), a["size"].get<int64_t>(), a["sha256"].get<std::string>()};
        // Also catches numbers above the int64_t range: 18446744073709551615 is read as unsigned
        // and converts to -1.
        if (asset.size < 0) return Bad("pack.json: asset " + Quote(asset.path) + " has a negative size");
        if (asset.sha256.size() != 64 || !IsLowerHex(asset.sha256))
          return Bad("pack.json: asset " + Quote(asset.path) + " has a sha256 that is not 64 lowercase hex digits");
        m.assets.push_back(std::move(asset));
      }
      haveAssets = true;
    } else {
      return Bad("pack.json: unknown key " + Quote(key));
    }
  }
  if (!haveName || !haveVersion || !haveAssets)
    return Bad("pack.json: 'name', 'formatVersion' and 'assets' are required");
  // Holds views into the strings of m.assets, so that list must not change while the set is in
  // use.
  std::set<std::string_view> paths;
  for (const PackAsset& a : m.assets) {
    std::string why;
    // The manifest's own name ends in .json and would pass the path check, so it is compared
    // first; why then stays empty and selects the other text.
    if (a.path == PackManifest::kFileName || !IsAllowedPackPath(a.path, &why))
      return Bad("pack.json: asset " + Quote(a.path) + " is " + (why.empty() ? "the manifest's own name" : why));
    if (!paths.insert(a.path).second) return Bad("pack.json: asset " + Quote(a.path) + " is listed twice");
  }
  std::set<std::string_view> seen;
  for (const std::string& s : scenes) {
    // Being in paths also means having passed IsAllowedPackPath. NamesAppScene relies on the
    // .scene ending when it cuts six characters off.
    if (!s.ends_with(".scene") || !paths.count(s))
      return Bad("pack.json: scene " + Quote(s) + " is not a listed .scene asset");
    if (!seen.insert(s).second) return Bad("pack.json: scene " + Quote(s) + " is listed twice");
  }
  m.scenes = std::move(scenes);
  return m;
}

std::string WritePackManifest(const PackManifest& m) {
  json assets = json::array();
  for (const PackAsset& a : m.assets) assets.push_back({{"path", a.path}, {"size", a.size}, {"sha256", a.sha256}});
  json doc = {{"name", m.name}, {"formatVersion", m.formatVersion}, {"scenes", m.scenes}, {"assets", assets}};
  return doc.dump(1) + "\n";
}

// --- PackHandle

const detail::PackArchive* PackHandle::Find() const {
  // Id 0 is the empty handle and needs no lookup. A missing world, a world without Packs and an
  // unloaded id all end in null, which the callers turn into empty results.
  World* w = id_ ? World::Current() : nullptr;
  Packs* packs = w ? w->FindSystem<Packs>() : nullptr;
  return packs ? packs->Archive(id_) : nullptr;
}

bool PackHandle::isLoaded() const { return Find() != nullptr; }

std::string PackHandle::name() const {
  const auto* a = Find();
  return a ? a->manifest().name : std::string();
}

std::vector<std::string> PackHandle::ScenePaths() const {
  const auto* a = Find();
  return a ? a->manifest().scenes : std::vector<std::string>();
}

std::shared_ptr<const AssetSource> PackHandle::assets() const {
  const auto* a = Find();
  // Shares ownership, so the archive outlives Unload for as long as the returned pointer is held.
  return a ? std::shared_ptr<const AssetSource>(a->shared_from_this()) : nullptr;
}

void PackHandle::Unload() {
  World* w = id_ ? World::Current() : nullptr;
  if (Packs* packs = w ? w->FindSystem<Packs>() : nullptr) packs->Unload(*this);
}

// --- Packs

Packs::Packs(World& world) : WorldSystem(world) {}

// The scene manager is gone by the time systems are destroyed; the
// archives close with their last owner.
Packs::~Packs() = default;

const PackLimits& Packs::limits() const { return world().System<Settings>().packs; }

// Filled at the first call: the build's key goes in first, then the stored ones. AcceptList counts
// on that order.
const PackKeys& Packs::keys() {
  if (!keys_) {
    keys_ = PackKeys::Builtin();
    const std::string stored = world().System<Prefs>().GetString(kKeysPref);
    std::string_view kept = stored;
    while (!kept.empty()) {
      const size_t comma = kept.find(',');
      // Of two stored keys, the first turn adds the one before the comma; the second finds no
      // comma, takes the rest and ends the loop. Add turns down malformed or repeated entries, so
      // a bad one is skipped.
      keys_->Add(std::string(kept.substr(0, comma)));
      kept = comma == std::string_view::npos ? std::string_view() : kept.substr(comma + 1);
    }
  }
  return *keys_;
}

std::optional<PackList> Packs::AcceptList(std::string_view text, std::string_view origin) {
  std::string error;
  auto list = ParsePackList(text, keys(), &error);
  if (!list) {
    lastError_ = std::string(origin) + ": " + error;
    lastErrorKind_ = PackError::Damaged;
    Log::Error(lastError_);
    return std::nullopt;
  }
  // The keys() call above has filled keys_. Add is false for a key already trusted, which spares a
  // repeated list the preference write and the log line.
  if (!list->nextKey.empty() && keys_->Add(list->nextKey)) {
    std::string kept;
    // Starts at 1 because entry 0 is the build's own key, which keys() puts back itself in every
    // run.
    for (size_t i = 1; i < keys_->all().size(); ++i) kept += (kept.empty() ? "" : ",") + keys_->all()[i];
    world().System<Prefs>().SetString(kKeysPref, kept);
    Log::Info("packs signed with the next key " + list->nextKey.substr(0, 16) + "... are trusted from now on");
  }
  return list;
}

PackHandle Packs::OpenFile(const std::string& path) {
  detail::PackFailure error;
  // Checked gives a pointer into checked_. It stays valid during the open because the map is
  // changed later, in Register.
  auto archive = detail::PackArchive::OpenFile(path, limits(), keys(), &error, nullptr, Checked(path));
  return Register(std::move(archive), std::move(error), path);
}

PackHandle Packs::OpenFile(const std::string& path, const PackStreamHasher& streamed) {
  detail::PackFailure error;
  auto archive = detail::PackArchive::OpenFile(path, limits(), keys(), &error, &streamed.Hashes(), Checked(path));
  return Register(std::move(archive), std::move(error), path);
}

const detail::FileIdentity* Packs::Checked(const std::string& path) const {
  auto it = checked_.find(path);
  // A file that passed with a depth limit of 32 need not be checked again at 64, but at 16 it
  // must, since its scenes may nest deeper than that.
  return it != checked_.end() && limits().scene.maxDepth >= it->second.maxSceneDepth ? &it->second.identity : nullptr;
}

PackHandle Packs::OpenBytes(Files::Bytes bytes, std::string_view origin) {
  detail::PackFailure error;
  auto archive = detail::PackArchive::OpenBytes(std::move(bytes), std::string(origin), limits(), keys(), &error);
  return Register(std::move(archive), std::move(error), origin);
}

std::optional<detail::PackFailure> Packs::NamesAppScene(const detail::PackArchive& archive) const {
  for (const std::string& path : archive.manifest().scenes) {
    std::string_view name = path;
    if (size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // For "scenes/4_Colors.scene" this leaves "4_Colors". ParsePackManifest made sure of the
    // ending, so six characters are there to remove.
    name.remove_suffix(6);  // ".scene"
    for (std::string_view asked : {std::string_view(path), name}) {
      const SceneSource* source = world().System<SceneManager>().SourceOf(asked);
      if (!source) continue;
      // Another loaded pack is no reason to call this one damaged.
      const bool aPack = std::any_of(loaded_.begin(), loaded_.end(), [&](const auto& entry) {
        // Converted first because a base class's address can differ from the object's own; both
        // sides must be SceneSource pointers to compare.
        return static_cast<const SceneSource*>(entry.second.get()) == source;
      });
      if (aPack) continue;
      return detail::PackFailure{PackError::Damaged, "its scene " + detail::Quote(path) +
                                                         " is one of the app's own scenes; a pack opens only scenes of its own"};
    }
  }
  return std::nullopt;
}

// The common end of every open. A null archive comes with the error that explains it. Nothing is
// registered until both checks below have passed, so a refusal has nothing to undo.
PackHandle Packs::Register(std::shared_ptr<detail::PackArchive> archive, detail::PackFailure error,
                           std::string_view origin) {
  if (archive)
    if (auto refusal = NamesAppScene(*archive)) {
      error = std::move(*refusal);
      archive.reset();
    }
  if (archive && Find(archive->manifest().name)) {
    error = {PackError::AlreadyLoaded, "a pack named '" + archive->manifest().name + "' is already loaded"};
    archive.reset();
  }
  if (!archive) {
    // Any refusal, AlreadyLoaded included, drops the record, so the next open of that path gets no
    // identity to skip the hashes with.
    checked_.erase(std::string(origin));
    lastError_ = "pack " + std::string(origin) + " not loaded: " + error.text;
    // A refusal that names no kind was not proven to be the file's fault.
    lastErrorKind_ = error.kind == PackError::None ? PackError::Unreadable : error.kind;
    Log::Error(lastError_);
    return {};
  }
  if (auto identity = archive->identity()) {
    // A reopening that skipped the hashes keeps the record it was trusted by.
    auto [it, added] = checked_.try_emplace(archive->origin(), CheckedFile{*identity, limits().scene.maxDepth});
    if (!added && !(it->second.identity == *identity)) it->second = {*identity, limits().scene.maxDepth};
  }
  static uint64_t nextId = 0;  // process-wide, so handles never match a later world's packs
  uint64_t id = ++nextId;
  archive->SetFallback(world().System<AssetLibrary>().builtin());
  // This pointer shares ownership with archive and exposes its SceneSource side. It and the log
  // line come before the move into loaded_, which leaves archive null.
  world().System<SceneManager>().AddSource(std::shared_ptr<SceneSource>(archive, archive.get()));
  Log::Info("pack '" + archive->manifest().name + "' loaded from " + std::string(origin) + " (" +
            std::to_string(archive->manifest().scenes.size()) + " scenes, " +
            std::to_string(archive->manifest().assets.size()) + " files)");
  loaded_[id] = std::move(archive);
  lastError_.clear();
  lastErrorKind_ = PackError::None;
  return PackHandle(id);
}

PackHandle Packs::Find(std::string_view name) const {
  for (const auto& [id, a] : loaded_)
    if (a->manifest().name == name) return PackHandle(id);
  return {};
}

std::vector<PackHandle> Packs::Loaded() const {
  std::vector<PackHandle> out;
  for (const auto& [id, a] : loaded_) out.emplace_back(id);
  return out;
}

void Packs::Unload(PackHandle pack) {
  auto it = loaded_.find(pack.id());
  if (it == loaded_.end()) return;
  // Keeps the archive alive to the end of the function: the calls below need its address and the
  // log its name, and erase might otherwise drop the last owner.
  std::shared_ptr<detail::PackArchive> archive = std::move(it->second);
  loaded_.erase(it);
  world().System<SceneManager>().RemoveSource(archive.get());
  // A later archive may reuse this address; the cache must not answer for it.
  world().System<AssetLibrary>().cache().Forget(archive.get());
  Log::Info("pack '" + archive->manifest().name + "' unloaded");
}

const detail::PackArchive* Packs::Archive(uint64_t id) const {
  auto it = loaded_.find(id);
  return it == loaded_.end() ? nullptr : it->second.get();
}

}  // namespace kudak
