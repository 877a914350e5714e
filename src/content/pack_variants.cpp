/*
 * Backs a pack manager with a stored table and deletion by marks, and drives a panel that fetches,
 * installs and opens packs under two fixed file names. In playGameScript the buttons only set or
 * clear entries of deleteflag; btnDelete later walks them and reloads the scene, while
 * OnSceneStart fills the table from the preferences. In Host255 both loaders go through
 * OpenOrDownload: a stored file is opened at once, a lacking one starts Download_Co and gives back
 * an empty handle, so it takes another press to load what was downloaded.
 */
#include "content/pack_variants.h"

#include "platform/scene/asset_library.h"
#include "platform/io/files.h"
#include "platform/core/log.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/world.h"

namespace kudak {

// ---------------------------------------------------------------- playGameScript

void playGameScript::Methods(MethodVisitor& m) {
  // Before the base's: a scene's "btnDelete" binds to the first method of
  // that name, and here it deletes the marked packs, not pack 0.
  m("btnDelete", [this] { btnDelete(); });
  m("witchDel", [this](int i) { witchDel(i); });
  m("witchNotDel", [this](int i) { witchNotDel(i); });
  AssetBundleManager::Methods(m);
}

// Lays the stored entries over the lists index by index. A stored count of 0 leaves the lists as
// they were, and entries past the count are kept.
void playGameScript::OnSceneStart() {
  auto& prefs = world().System<Prefs>();
  const int n = prefs.GetInt("countOfarray");
  // Grows the list when needed: writing index 3 into a list of 2 makes it 4 long, with an empty
  // string at index 2.
  auto put = [](std::vector<std::string>& list, int i, std::string value) {
    if (static_cast<int>(list.size()) <= i) list.resize(static_cast<size_t>(i) + 1);
    list[static_cast<size_t>(i)] = std::move(value);
  };
  // The cap bounds the work whatever count is stored, and matches the index limit in witchDel.
  for (int i = 0; i < n && i < 1000; ++i) {
    put(url, i, prefs.GetString("myUrl_" + std::to_string(i)));
    put(SaveAddress, i, prefs.GetString("SaveAddres_" + std::to_string(i)));
    put(sceneNames, i, prefs.GetString("SceneName_" + std::to_string(i)));
    put(DlAddress, i, prefs.GetString("DelAddress_" + std::to_string(i)));
    if (static_cast<int>(deleteflag.size()) <= i) deleteflag.resize(static_cast<size_t>(i) + 1);
    deleteflag[static_cast<size_t>(i)] = 0;
  }
  CheckTable();
  if (Object* box = boxDownload.Get()) box->SetActive(false);
  // Both handles are static members and outlive the component, so a pack held from before a reload
  // has to be let go here.
  StoredHandle().Unload();
  DownloadedHandle().Unload();
}

// Only marks; nothing is deleted until btnDelete. Growing fills with 0, so index 4 on an empty
// list gives 0, 0, 0, 0, 1.
void playGameScript::witchDel(int i) {
  if (i < 0 || i >= 1000) return;
  if (static_cast<int>(deleteflag.size()) <= i) deleteflag.resize(static_cast<size_t>(i) + 1);
  deleteflag[static_cast<size_t>(i)] = 1;
}

// No growth is needed here: an index past the end is unmarked already.
void playGameScript::witchNotDel(int i) {
  if (i >= 0 && i < static_cast<int>(deleteflag.size())) deleteflag[static_cast<size_t>(i)] = 0;
}

void playGameScript::btnDelete() {
  for (size_t i = 0; i < deleteflag.size(); ++i) {
    if (deleteflag[i] != 1) continue;
    Delete(static_cast<int>(i));
    DeleteHafeze(static_cast<int>(i));
  }
  // One reload after the loop serves however many packs were marked, and it also runs when none
  // was.
  world().System<SceneManager>().ReloadActiveScene();
}

// ---------------------------------------------------------------- Host255

void Host255::Methods(MethodVisitor& m) {
  m("Loader_Assets", [this](const std::string& a) { Loader_Assets(a); });
  m("Loader_Scene", [this](const std::string& a) { Loader_Scene(a); });
  m("Delete", [this](const std::string& p) { Delete(p); });
}

// An empty string means that one of the two joins gave no path; OpenOrDownload tests for it before
// touching the disk.
std::string Host255::PathOf(const char* file) const {
  auto folder = Files::SafeJoin(world().config().dataDir, SaveAddress);
  auto path = folder ? Files::SafeJoin(*folder, file) : std::nullopt;
  return path ? *path : std::string();
}

void Host255::Status(const std::string& text) {
  if (Text* t = status.Get()) t->text = text;
}

// An empty handle can mean no usable path or a download just started, so the callers simply stop
// on it.
PackHandle Host255::OpenOrDownload(const char* file, const std::string& address) {
  std::string path = PathOf(file);
  if (path.empty()) return {};
  if (!Files::Exists(path)) {
    StartSequence(Download_Co(address, path));
    return {};
  }
  return world().System<Packs>().OpenFile(path);
}

void Host255::Loader_Assets(const std::string& address) {
  PackHandle pack = OpenOrDownload(kAssetFile, address);
  if (!pack) return;
  // Every object of the pack's scenes, once, into the running scene.
  for (const std::string& scenePath : pack.ScenePaths()) {
    auto bytes = pack.assets()->Read(scenePath);
    std::string error;
    auto doc = bytes ? ParseScene(std::string(bytes->begin(), bytes->end()), scenePath, &error,
                                       world().System<Settings>().packs.scene)
                          : nullptr;
    // An unreadable scene and one that does not parse both arrive here as null. Only this scene is
    // skipped; the rest of the pack still loads.
    if (!doc) {
      Log::Error("pack scene " + scenePath + " cannot be read: " + error);
      continue;
    }
    std::vector<Object*> roots;
    world().BeginBatch();
    bool ok = InstantiateScene(world(), *doc, pack.assets(), &error, &roots);
    // Ended before the result is looked at, so a failed scene does not leave the batch open.
    world().EndBatch();
    if (!ok) {
      Log::Error(error);
      continue;
    }
    for (Object* o : roots) Log::Info("ObjectName= " + o->name);
  }
}

void Host255::Loader_Scene(const std::string& address) {
  PackHandle pack = OpenOrDownload(kSceneFile, address);
  if (!pack) return;
  for (const std::string& scenePath : pack.ScenePaths()) world().System<SceneManager>().LoadScene(scenePath);
}

void Host255::Start() {
  for (const char* file : {kAssetFile, kSceneFile}) Packs::RemoveStaleDownloads(PathOf(file));
}

// Both strings are taken by value: the coroutine goes on after its caller has returned, when
// references could dangle.
Sequence Host255::Download_Co(std::string address, std::string target) {
  Status("downlaoding ...");
  download_.Release();
  const std::string temp = Packs::DownloadName(target);
  download_ = world().System<Http>().GetToFile(address, temp, FileCommit::Flushed);
  // The sequence waits on its own copy of the handle, since another press during the wait puts a
  // new request into download_.
  HttpRequest r = download_;
  co_await r;
  const bool fetched = !r.failed();
  if (!fetched) Log::Error(r.error());
  r.Release();
  bool stored = false;
  if (fetched) {
    // Checked before it takes the stored name; the next press opens it.
    auto& packs = world().System<Packs>();
    PackHandle checked = packs.Install(temp, target);
    // A pack that is already loaded counts as stored, although the install gave no handle for it.
    stored = checked || packs.lastErrorKind() == PackError::AlreadyLoaded;
    checked.Unload();
  }
  if (!stored) {
    Status("net error cant download");
    co_return;
  }
  Status("downlaod completed");
  if (Text* b = buttonText.Get()) b->text = "show";
}

// The path is relative to the data directory, not to SaveAddress: with a folder "packs" the caller
// passes "packs/Asset255". A refused path and a missing file end in the same log line.
void Host255::Delete(const std::string& path) {
  auto full = Files::SafeJoin(world().config().dataDir, path);
  if (full && Files::Exists(*full)) {
    Files::Remove(*full);
    Log::Info("Deleted " + *full);
  } else {
    Log::Info("Cant delete");
  }
}

}  // namespace kudak
