#include "platform/scene/scene_manager.h"

#include <algorithm>
#include <chrono>

#include "platform/scene/asset_library.h"
#include "platform/core/free_memory.h"
#include "platform/core/log.h"
#include "platform/io/settings.h"
#include "platform/scene/scene_file.h"
#include "platform/core/world.h"

namespace kudak {

std::optional<FoundScene> DirectorySceneSource::Find(std::string_view nameOrPath) const {
  std::string path(nameOrPath);
  if (path.find('/') == std::string::npos && path.find(".scene") == std::string::npos)
    path = "scenes/" + path + ".scene";
  auto bytes = assets_->Read(path);
  if (!bytes) return std::nullopt;
  std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  if (auto dot = base.rfind(".scene"); dot != std::string::npos) base.resize(dot);
  return FoundScene{base, path, std::string(bytes->begin(), bytes->end()), assets_};
}

SceneManager::SceneManager(World& world) : WorldSystem(world), world_(world) {
  if (!world.config().assetRoot.empty())
    sources_.push_back(std::make_shared<DirectorySceneSource>(world.System<AssetLibrary>().builtin()));
}
SceneManager::~SceneManager() = default;

// Sources and loads hold packs and assets that other systems own.
void SceneManager::OnWorldEnding() {
  pendingSync_.reset();
  pendingAsync_.clear();
  sources_.clear();
}

const SceneLimits& SceneManager::Limits() const { return world_.System<Settings>().packs.scene; }

void SceneManager::AddSource(std::shared_ptr<SceneSource> source) { sources_.push_back(std::move(source)); }

void SceneManager::RemoveSource(const SceneSource* source) {
  std::erase_if(sources_, [&](auto& s) { return s.get() == source; });
}

const SceneSource* SceneManager::SourceOf(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  for (auto& s : sources_)
    if (s->Find(nameOrPath)) return s.get();
  return nullptr;
}

std::optional<FoundScene> SceneManager::Find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return std::nullopt;
  for (auto& s : sources_)
    if (auto f = s->Find(nameOrPath)) return f;
  return std::nullopt;
}

void SceneManager::Fail(std::string_view request, const std::string& reason) {
  Log::Error("Scene '" + std::string(request) + "' couldn't be loaded: " + reason);
  sceneLoadFailed.Invoke(SceneLoadFailure{std::string(request), reason});
}

void SceneManager::LoadScene(std::string_view nameOrPath) {
  auto found = Find(nameOrPath);
  if (!found) {
    Fail(nameOrPath, "no scene of that name or path");
    return;
  }
  detail::LoadState state;
  state.request = std::string(nameOrPath);
  state.found = std::move(found);
  pendingSync_ = std::move(state);
}

// The paths are every string of the scene that names a picture or a clip,
// which includes names that are no asset (a file the game saves in the data
// directory): reading ahead only warms the cache, so those are left out
// here and reported, if at all, by whatever really loads them.
std::vector<std::string> SceneManager::ExistingAssets(const detail::LoadState& s, std::vector<std::string> paths) {
  if (s.found->assets) std::erase_if(paths, [&](const std::string& p) { return !s.found->assets->Exists(p); });
  return paths;
}

bool SceneManager::Prepared(detail::LoadState& s, std::vector<ScenePreparing>& announce) {
  if (s.preparedFrames < 0) {
    s.preparedFrames = 0;
    s.sprites = ExistingAssets(s, SceneAssetPaths(*s.doc, {".png", ".jpg", ".jpeg"}));
    announce.push_back({s.found->name, s.found->assets, s.sprites});
    if (!preparationPending) return true;
    s.clips = ExistingAssets(s, SceneAssetPaths(*s.doc, {".wav", ".ogg"}));
    std::vector<std::string_view> naming;
    for (const auto& [extension, namer] : namers_) naming.push_back(extension);
    s.rigs = naming.empty() ? std::vector<std::string>() : ExistingAssets(s, SceneAssetPaths(*s.doc, naming));
    return false;
  }
  if (!preparationPending) return true;
  LoadAhead(s);
  // The front end hears of the rigs' pictures at the end of this frame: not
  // busy with them yet, it is not done either.
  const bool telling = s.rigPicturesUntold && s.nextRig == s.rigs.size();
  if (telling) {
    s.rigPicturesUntold = false;
    announce.push_back({s.found->name, s.found->assets, s.sprites});
  }
  const bool loading = s.nextSprite < s.sprites.size() || s.nextClip < s.clips.size() || s.nextRig < s.rigs.size();
  const bool busy = preparationPending();
  return !(loading || busy || telling) || ++s.preparedFrames >= kMaxPrepareFrames;
}

void SceneManager::NamePicturesOf(std::string extension, PictureNamer namer) {
  std::erase_if(namers_, [&](const auto& n) { return n.first == extension; });
  namers_.emplace_back(std::move(extension), std::move(namer));
}

const SceneManager::PictureNamer* SceneManager::NamerOf(const std::string& path) const {
  for (const auto& [extension, namer] : namers_)
    if (path.ends_with(extension)) return &namer;
  return nullptr;
}

// A skeletal animation loads its rig's pictures when it wakes, in the
// switch: 22 rigs of a pack scene with three pictures each took 19 ms there,
// and as many again in the first frame drawn.
void SceneManager::AddNamedPictures(detail::LoadState& s, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (path.empty() || std::find(s.sprites.begin(), s.sprites.end(), path) != s.sprites.end()) continue;
    if (!s.found->assets->Exists(path)) continue;  // whatever uses it says so when it wakes
    s.sprites.push_back(path);
    s.rigPicturesUntold = true;
  }
}

void SceneManager::LoadAhead(detail::LoadState& s) {
  if (!s.found->assets) {
    s.nextSprite = s.sprites.size();
    s.nextClip = s.clips.size();
    s.nextRig = s.rigs.size();
    return;
  }
  auto& library = world_.System<AssetLibrary>();
  const auto start = std::chrono::steady_clock::now();
  auto spent = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
  // Rigs first: the pictures they name join the scene's.
  while (s.nextRig < s.rigs.size() && spent() < kLoadAheadMs) {
    const std::string& path = s.rigs[s.nextRig++];
    if (const PictureNamer* namer = NamerOf(path)) AddNamedPictures(s, (*namer)(library, s.found->assets, path));
  }
  while (s.nextSprite < s.sprites.size() && spent() < kLoadAheadMs)
    (void)library.Load<SpriteAsset>(s.found->assets, s.sprites[s.nextSprite++]);
  while (s.nextClip < s.clips.size() && spent() < kLoadAheadMs)
    (void)library.Load<AudioClipAsset>(s.found->assets, s.clips[s.nextClip++]);
}

LoadOperation SceneManager::LoadSceneAsync(std::string_view nameOrPath) {
  auto state = std::make_shared<detail::LoadState>();
  state->request = std::string(nameOrPath);
  state->found = Find(nameOrPath);
  if (!state->found) {
    state->failed = true;
    state->isDone = true;
    Fail(nameOrPath, "no scene of that name or path");
    return LoadOperation(state);
  }
  pendingAsync_.push_back(state);
  return LoadOperation(state);
}

bool SceneManager::LoadSceneNow(std::string_view nameOrPath) {
  auto found = Find(nameOrPath);
  if (!found) {
    Fail(nameOrPath, "no scene of that name or path");
    return false;
  }
  std::string error;
  auto doc = ParseScene(found->text, found->fileName, &error, Limits());
  if (!doc) {
    Fail(nameOrPath, error);
    return false;
  }
  if (!Switch(*found, doc, &error)) {
    Fail(found->name, error);
    return false;
  }
  return true;
}

void SceneManager::BetweenFrames() {
  // Failures are told after the walk: a handler may ask for another load.
  std::vector<SceneLoadFailure> failures;
  // Background loads read their file in the frame after the request, then
  // wait for activation.
  std::shared_ptr<detail::LoadState> activate;
  std::vector<ScenePreparing> preparing;
  for (auto& s : pendingAsync_) {
    if (s->isDone) continue;
    if (!s->doc && !s->failed) {
      std::string error;
      s->doc = ParseScene(s->found->text, s->found->fileName, &error, Limits());
      if (!s->doc) {
        s->failed = true;
        s->isDone = true;
        failures.push_back({s->request, error});
        continue;
      }
      s->progress = 0.9f;
      Prepared(*s, preparing);
      continue;  // activation at the earliest one frame later
    }
    if (s->doc && s->allowSceneActivation && !activate && Prepared(*s, preparing)) activate = s;
  }
  // A load by name switches at the end of the frame it was asked in, or,
  // with a front end preparing it, once that is done.
  if (pendingSync_) {
    detail::LoadState& s = *pendingSync_;
    std::string error;
    if (!s.doc) s.doc = ParseScene(s.found->text, s.found->fileName, &error, Limits());
    if (!s.doc) {
      failures.push_back({s.found->name, error});
      pendingSync_.reset();
    } else if (Prepared(s, preparing)) {
      const detail::LoadState ready = std::move(s);
      pendingSync_.reset();
      if (!Switch(*ready.found, ready.doc, &error)) failures.push_back({ready.found->name, error});
    }
  }
  if (activate) {
    std::string error;
    bool ok = Switch(*activate->found, activate->doc, &error);
    activate->progress = ok ? 1.0f : activate->progress;
    activate->failed = !ok;
    activate->isDone = true;
    if (!ok) failures.push_back({activate->found->name, error});
  }
  std::erase_if(pendingAsync_, [](auto& s) { return s->isDone; });
  for (auto& f : failures) Fail(f.request, f.reason);
  for (auto& p : preparing) scenePreparing.Invoke(p);
}

bool SceneManager::Switch(const FoundScene& found, const std::shared_ptr<const SceneDocument>& doc,
                          std::string* error) {
  uint32_t oldId = world_.CurrentSceneId();
  uint32_t newId = ++nextSceneId_;
  world_.SetCurrentSceneId(newId);
  world_.BeginBatch();
  std::vector<Object*> roots;
  if (!InstantiateScene(world_, *doc, found.assets, error, &roots)) {
    world_.EndBatch();
    world_.SetCurrentSceneId(oldId);
    return false;
  }
  // Old scene out (its OnDisable/OnDestroy), then the new one's Awake.
  std::vector<Object*> old;
  for (Object* r : world_.Roots())
    if (!r->persistent() && r->sceneId() != newId) old.push_back(r);
  for (Object* r : old) world_.DestroyImmediate(*r);
  world_.NotifySceneUnloaded();
  activeName_ = found.name;
  world_.EndBatch();
  Log::Info("scene " + activeName_ + " loaded");
  sceneLoaded.Invoke(activeName_);
  ReturnFreeMemory();  // the old scene's
  return true;
}

}  // namespace kudak
