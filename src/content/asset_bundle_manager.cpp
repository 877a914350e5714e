#include "content/asset_bundle_manager.h"

#include <algorithm>
#include <cctype>
#include <cfenv>
#include <cmath>
#include <cstdlib>

#include "platform/core/application.h"
#include "platform/core/field_path.h"
#include "platform/io/files.h"
#include "platform/core/log.h"
#include "platform/io/pack_stream.h"
#include "platform/pack/pack_signature.h"
#include "platform/io/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/io/settings.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127;
  // hence the step through unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "scenes/4_Colors.scene" -> "4_Colors"
std::string StemOf(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

const Color kBlack{0, 0, 0, 1};
const Color kRed{1, 0, 0, 1};

// Stored reversed in presentation forms, shown as it stands: "Great! All
// games are downloaded / being prepared ...".
constexpr const char* kAllDownloaded =
    "ﺪﺷ ﺩﻮﻠﻧﺍﺩ ﺎﻫ ﯼﺯﺎﺑ ﻪﻤﻫ ! ﮏﯾﺮﺒﺗ\n... ﯼﺯﺎﺳ ﻩﺩﺎﻣﺍ ﻝﺎﺣ ﺭﺩ";

}  // namespace

void AssetBundleManager::Fields(FieldVisitor& v) {
  v("url", url);
  v("SaveAddress", SaveAddress);
  v("sceneNames", sceneNames);
  v("DlAddress", DlAddress);
  v("isSubMenu", isSubMenu);
  v("DownloadAll", DownloadAll);
  v("mySubMenu", mySubMenu);
  v("percent", percent);
  v("filesize", filesize);
  v("slider", slider);
  v("boxDownload", boxDownload);
  v("downloadFailed", downloadFailed);
  v("loadingStart", loadingStart);
  v("waitforInternet", waitforInternet);
  v("newsize", newsize);
  v("sizeOfFile", sizeOfFile);
  v("witchfile", witchfile);
  v("count", count);
}

void AssetBundleManager::Methods(MethodVisitor& m) {
  m("playGamePressed", [this](int i) { playGamePressed(i); });
  m("btnMain", [this] { btnMain(); });
  m("btnDelete", [this](int i) { btnDelete(i); });
  m("Delete", [this](int i) { Delete(i); });
  m("DeleteHafeze", [this](int i) { DeleteHafeze(i); });
  m("loadScene", [this](const std::string& s) { loadScene(s); });
  m("CancelDownload", [this] { CancelDownload(); });
}

// Guards the indexing in StoragePath, AddressOf and IsSceneOf, which do not check for themselves.
// DlAddress is left out, as Delete tests that list on its own.
bool AssetBundleManager::Valid(int i) const {
  bool ok = i >= 0 && i < 1000 && static_cast<size_t>(i) < url.size() && static_cast<size_t>(i) < SaveAddress.size() &&
            static_cast<size_t>(i) < sceneNames.size();
  if (!ok) Log::Error("pack " + std::to_string(i) + " is not in the pack table");
  return ok;
}

// Needs an index that Valid accepts, or one below the sizes of both lists. An empty result means
// that one of the joins was refused, and Download_Co turns that into a failed attempt.
std::string AssetBundleManager::StoragePath(int i) const {
  // Folders and names are scene data, joined safely all the same.
  auto folder = Files::SafeJoin(world().config().dataDir, SaveAddress[static_cast<size_t>(i)]);
  auto path = folder ? Files::SafeJoin(*folder, sceneNames[static_cast<size_t>(i)]) : std::nullopt;
  return path ? *path : std::string();
}

std::string AssetBundleManager::AddressOf(int i) const {
  const std::string& u = url[static_cast<size_t>(i)];
  // A table entry without a scheme names a file on the pack server, whose
  // base address is a setting.
  if (u.find("://") != std::string::npos) return u;
  return Settings::Url(world().System<Settings>().packServer, u);
}

void AssetBundleManager::AddAppPack(int i, const std::string& scene) {
  if (i < 0 || i >= 1000 || scene.empty()) {
    Log::Error("pack " + std::to_string(i) + " of " + scene + " cannot be in the pack table");
    return;
  }
  const auto n = std::max(url.size(), static_cast<size_t>(i) + 1);
  for (auto* list : {&url, &SaveAddress, &sceneNames, &DlAddress}) list->resize(std::max(list->size(), n));
  const auto at = static_cast<size_t>(i);
  url[at] = scene + ".pack";
  SaveAddress[at] = "packs";
  sceneNames[at] = scene;
  DlAddress[at] = "packs/" + scene;
  appPackEntries_.insert(i);
}

PackHandle& AssetBundleManager::HeldPack(int i) {
  return IsAppPack(i) ? appPacks[sceneNames[static_cast<size_t>(i)]] : DownloadedHandle();
}

void AssetBundleManager::StartUp() {
  if (startedUp_) return;
  startedUp_ = true;
  RemoveStaleDownloads();
  OnSceneStart();
}

void AssetBundleManager::RemoveStaleDownloads() const {
  const size_t n = std::min(SaveAddress.size(), sceneNames.size());
  for (size_t i = 0; i < n; ++i) Packs::RemoveStaleDownloads(StoragePath(static_cast<int>(i)));
}

// The handles are static and so outlive a scene; packs still loaded from an earlier one are
// unloaded here. Going through the virtual accessors lets a variant unload its own pair.
void AssetBundleManager::OnSceneStart() {
  StoredHandle().Unload();
  DownloadedHandle().Unload();
  CheckTable();
  CleanUpAfterUpdate();
}

void AssetBundleManager::CheckTable() const {
  if (url.size() == SaveAddress.size() && url.size() == sceneNames.size() && url.size() == DlAddress.size()) return;
  // Each use checks its own index; this says why some indices do nothing.
  Log::Error("the pack table's lists differ in length: url " + std::to_string(url.size()) + ", SaveAddress " +
             std::to_string(SaveAddress.size()) + ", sceneNames " + std::to_string(sceneNames.size()) +
             ", DlAddress " + std::to_string(DlAddress.size()));
}

// Acts once, guarded by the "updated" key, and only for versions above 3.7. "3.8" parses to its
// end and goes on, "3.7" stops at the comparison, and "3.8.1" is refused because parsing halts at
// the second dot.
void AssetBundleManager::CleanUpAfterUpdate() {
  const std::string& version = world().System<Application>().version;
  char* end = nullptr;
  double v = std::strtod(version.c_str(), &end);
  if (version.empty() || *end != '\0') {
    Log::Error("the app's version '" + version + "' is not a decimal number; no clean-up");
    return;
  }
  auto& prefs = world().System<Prefs>();
  if (v <= 3.7 || prefs.GetInt("updated") != 0) return;
  // A store rebuilt from a damaged file cannot say whether the clean-up
  // ran; deleting every pack on a guess is the worse mistake, and each pack
  // is validated when it is opened anyway.
  const bool lost = prefs.MayHaveLost("updated");
  // Set on both paths, so a run that keeps the packs does not face the same question at the next
  // start.
  prefs.SetInt("updated", 1);
  if (lost) {
    Log::Warning("'updated' was lost with a damaged preference store; stored packs kept");
    return;
  }
  Log::Info("updated to new version");
  for (size_t i = 0; i < url.size(); ++i) {
    Delete(static_cast<int>(i));
    DeleteHafeze(static_cast<int>(i));
  }
}

// Removes the file only; the key is DeleteHafeze's part. The path comes from DlAddress, not from
// StoragePath, so an entry there has to name the same file as SaveAddress and sceneNames joined.
void AssetBundleManager::Delete(int i) {
  if (i < 0 || static_cast<size_t>(i) >= DlAddress.size()) {
    Log::Info("Cant delete");
    return;
  }
  auto path = Files::SafeJoin(world().config().dataDir, DlAddress[static_cast<size_t>(i)]);
  if (path && Files::Exists(*path)) {
    Files::Remove(*path);
    Log::Info("Deleted " + *path);
  } else {
    Log::Info("Cant delete");
  }
}

void AssetBundleManager::DeleteHafeze(int i) {
  auto& prefs = world().System<Prefs>();
  if (prefs.GetInt(PackKey(i)) == 1) {
    prefs.SetInt(PackKey(i), 0);
    Log::Info(PackKey(i) + " deleted!!");
  }
}

void AssetBundleManager::playGamePressed(int i) {
  if (!Valid(i)) return;
  if (Downloading()) {
    // A retry or another choice while a transfer runs: it goes on.
    Log::Info("a download is running; pack " + std::to_string(i) + " waits");
    return;
  }
  // In download-all mode the last pack stands for the whole set, because count climbs to it and it
  // is fetched last. With 5 addresses, index 4 is tested whichever pack i names.
  const int testIndex = DownloadAll ? static_cast<int>(url.size()) - 1 : i;
  if (DownloadAll && !Valid(testIndex)) return;
  witchfile = i;
  if (Files::Exists(StoragePath(testIndex))) {
    Log::Info("file exist");
    // The key is set before opening, because OpenStored clears it again when the file proves
    // damaged; the other order would leave 1 for a removed file.
    world().System<Prefs>().SetInt(PackKey(i), 1);
    OpenStored(i);
    return;
  }
  ++attempt_;
  ResetPanel();
  // The attempt number is captured by value. If attempt 3 asks and a cancel raises attempt_ to 4,
  // the answer to 3 no longer matches and cannot write into the panel.
  auto onSize = [this, attempt = attempt_](int64_t s) {
    if (attempt == attempt_) OnSize(s);
  };
  if (DownloadAll) {
    StoredHandle().Unload();
    DownloadedHandle().Unload();
    GetFileSize(AddressOf(i), onSize);
    loadingStart = true;
  } else {
    GetFileSize(AddressOf(i), onSize);
  }
  StartDownload(i);
  Log::Info("file dont exist");
  ShowPanel(true);
}

void AssetBundleManager::StartDownload(int i) { downloadRun_ = StartSequence(Download_Co(i)); }

void AssetBundleManager::CancelDownload() {
  // The sequence is stopped first, so that it does not wake on the released transfer and report a
  // failure.
  StopSequence(downloadRun_);
  if (Downloading()) Log::Info("download of pack " + std::to_string(witchfile) + " cancelled");
  download_.Release();  // a transfer stopped this way leaves no file
  ++attempt_;
  loadingStart = false;
  waitforInternet = false;  // the child gave up: no retry on the next focus change
  ShowPanel(false);
}

void AssetBundleManager::ShowPanel(bool shown) {
  Object* box = boxDownload.Get();
  if (!box) return;
  // The old state is read first, so the listener hears only real changes: hiding a hidden panel
  // stays silent.
  const bool was = box->activeSelf();
  box->SetActive(shown);
  if (was != shown && onDownloadPanel) onDownloadPanel(shown);
}

// A new attempt starts from an empty bar, without the last one's words.
void AssetBundleManager::ResetPanel() {
  if (Slider* s = slider.Get()) s->value = 0;
  if (Text* t = percent.Get()) t->text = PercentText(0);
  if (Text* t = filesize.Get()) t->text.clear();
  if (Object* f = downloadFailed.Get()) f->SetActive(false);
}

void AssetBundleManager::AttemptFailed(const std::string& why) {
  loadingStart = false;  // the bar stays where the transfer stopped
  waitforInternet = true;
  Log::Error(why);
  if (Object* f = downloadFailed.Get()) f->SetActive(true);
}

// The table name is compared as it is, without stripping, so it must carry no folder or scene
// extension. "scenes/4_Colors.scene" matches "4_colors" unless ExactCaseMatch holds.
bool AssetBundleManager::IsSceneOf(const std::string& scenePath, int i) const {
  const std::string stem = StemOf(scenePath);
  const std::string& wanted = sceneNames[static_cast<size_t>(i)];
  return ExactCaseMatch() ? stem == wanted : Lower(stem) == Lower(wanted);
}

Sequence AssetBundleManager::Download_Co(int i) {
  if (DownloadedHandle()) {
    // The pack still loaded from the last download is reused only for its
    // own game; another game's pack must be fetched.
    const auto scenes = DownloadedHandle().ScenePaths();
    if (std::none_of(scenes.begin(), scenes.end(), [&](const std::string& p) { return IsSceneOf(p, i); }))
      DownloadedHandle().Unload();
  }
  if (!DownloadedHandle()) {
    Log::Info("downloading ...");
    const std::string target = StoragePath(i);
    if (target.empty()) {
      AttemptFailed("pack " + std::to_string(i) + " has no safe storage path");
      co_return;
    }
    download_.Release();
    // Entries are hashed (and inflated) as they arrive, so the check after the
    // download does not read them all again. The file is flushed on the
    // client's own thread, so putting it in place syncs little on this one.
    auto hasher = std::make_shared<PackStreamHasher>();
    const std::string temp = Packs::DownloadName(target);
    // A cut download is resumed from what arrived (the part file stays
    // between attempts); the pack's hashes check the whole at the end.
    download_ = world().System<Http>().GetToFile(AddressOf(i), temp, FileCommit::Flushed,
                                                 [hasher](const uint8_t* p, size_t n) { hasher->Feed(p, n); },
                                                 PartialDownload::Resumed);
    loadingStart = true;
    HttpRequest request = download_;
    co_await request;
    if (request.failed()) {
      const std::string error = request.error();
      request.Release();
      AttemptFailed(error);
      co_return;  // the panel stays open; what arrived is kept for the next attempt
    }
    auto& packs = world().System<Packs>();
    // The signed pack list says which pack this file must be (and may name
    // the next signing key); a pack it does not vouch for is not kept.
    const std::string address = AddressOf(i);
    const size_t slash = address.rfind('/');
    const std::string fileName = address.substr(slash + 1, address.find_first_of("?#", slash) - slash - 1);
    const std::string listAddress = address.substr(0, slash + 1) + PackList::kFileName;
    HttpRequest listRequest = world().System<Http>().Get(listAddress);
    co_await listRequest;
    const std::optional<PackList> list =
        listRequest.failed() ? std::nullopt : packs.AcceptList(listRequest.text(), listAddress);
    const std::string listError = listRequest.failed() ? listRequest.error() : std::string();
    listRequest.Release();
    request.Release();  // held until here so the bar stays full meanwhile
    const PackList::Entry* listed = list ? list->Find(fileName) : nullptr;
    if (!listed) {
      Files::Remove(temp);
      AttemptFailed(!listError.empty() ? "the pack list " + listAddress + " cannot be fetched: " + listError
                    : !list          ? "the downloaded pack " + std::to_string(i) + " was removed: its pack list is refused"
                                     : "the downloaded pack " + std::to_string(i) + " (" + fileName +
                                           ") is not in the signed pack list and was removed");
      co_return;
    }
    DownloadedHandle() = packs.Install(temp, target, hasher.get(), listed->manifestSha256);
    if (!DownloadedHandle()) {
      switch (packs.lastErrorKind()) {
        case PackError::AlreadyLoaded:
          // Checked and in place: the retry opens it from storage.
          AttemptFailed("the downloaded pack " + std::to_string(i) + " cannot be opened now; kept");
          break;
        case PackError::Damaged:
          AttemptFailed("the downloaded pack " + std::to_string(i) + " is damaged and was removed");
          break;
        default:
          AttemptFailed("the downloaded pack " + std::to_string(i) + " could not be checked and was removed");
          break;
      }
      co_return;
    }
    if (IsAppPack(i)) {
      HeldPack(i) = DownloadedHandle();
      DownloadedHandle() = PackHandle();
    }
    if (DownloadAll) {
      co_await AfterDownloadAll_Co();
      co_return;
    }
    loadingStart = false;
    waitforInternet = false;
  }
  if (DownloadAll) co_return;
  ShowPanel(false);
  OpenScenesOfDownload(i);
}

void AssetBundleManager::OpenScenesOfDownload(int i) {
  loadingStart = false;
  for (const std::string& path : HeldPack(i).ScenePaths()) {
    if (!IsSceneOf(path, i)) continue;
    // Reported as every later opening, from storage, is.
    ReportReady(i, StemOf(path));
    world().System<Prefs>().SetInt(PackKey(i), 1);
  }
}

// Chains the packs by calling playGamePressed again. With 4 addresses, count at 0 and pack 0
// pressed, packs 0, 1, 2 and 3 follow one another; after pack 3 the test 3 >= 3 ends the run.
Sequence AssetBundleManager::AfterDownloadAll_Co() {
  if (count >= static_cast<int>(url.size()) - 1) {
    loadingStart = false;
    waitforInternet = false;
    Log::Info("after download all ...");
    if (Text* t = filesize.Get()) t->text = kAllDownloaded;
    co_await Wait(3);
    ShowPanel(false);
    co_return;
  }
  count += 1;
  playGamePressed(count);
}

void AssetBundleManager::GetFileSize(const std::string& address, std::function<void(int64_t)> callback) {
  StartSequence(FileSize_Co(address, std::move(callback)));
}

// Both parameters are taken by value, because the sequence outlives the caller's temporaries once
// it suspends. The callback gets -1 for a failed request or an unusable length.
Sequence AssetBundleManager::FileSize_Co(std::string address, std::function<void(int64_t)> callback) {
  HttpRequest head = world().System<Http>().Head(address);
  co_await head;
  int64_t size = -1;
  if (head.failed()) {
    Log::Error("Error While Getting Length: " + head.error());
  } else {
    std::string length = head.header("Content-Length");
    char* end = nullptr;
    long long parsed = std::strtoll(length.c_str(), &end, 10);
    // The whole text must be a number: "1048576" passes, while "12x", "-5" and an empty header
    // leave size at -1.
    if (length.empty() || *end != '\0' || parsed < 0) Log::Error("Error While Getting Length: no usable Content-Length");
    else size = parsed;
  }
  head.Release();
  if (callback) callback(size);
}

// Keeps the low 32 bits, so it holds for sizes up to 2147483647 bytes, and drops the fraction:
// 5767168 bytes are 5.5 units of 1048576 and show as 5.
std::string AssetBundleManager::SizeText(int64_t bytes) {
  auto truncated = static_cast<int32_t>(static_cast<uint32_t>(bytes));
  return "file size : " + std::to_string(truncated / 1048576) + "  Mb ";
}

void AssetBundleManager::OnSize(int64_t size) {
  Log::Info("File Size: " + std::to_string(size));
  Text* t = filesize.Get();
  if (size != -1) {
    newsize = static_cast<int32_t>(static_cast<uint32_t>(size));  // truncated to 32 bits
    sizeOfFile = newsize / 1048576;
    if (t) {
      t->color = kBlack;
      t->text = SizeText(size);
      if (DownloadAll) t->text += std::to_string(count) + "/" + std::to_string(static_cast<int>(url.size()) - 1);
    }
    return;
  }
  if (t) {
    t->text = "please check your internet";
    t->color = kRed;
  }
  // The transfer may still be running without a known size; a focus change then ends at the
  // Downloading test in playGamePressed, and a successful download clears the flag.
  waitforInternet = true;
  if (!DownloadAll) loadingStart = false;
}

void AssetBundleManager::OpenStored(int i) {
  if (IsAppPack(i)) {
    if (!HeldPack(i)) HeldPack(i) = OpenStoredFile(i);
    for (const std::string& scene : HeldPack(i).ScenePaths())
      if (IsSceneOf(scene, i)) ReportReady(i, scene);
    return;
  }
  PackHandle pack = OpenStoredFile(i);
  if (!pack) return;
  StoredHandle() = pack;
  for (const std::string& scene : pack.ScenePaths()) {
    Log::Info("scene255= " + scene);
    ReportReady(i, scene);
  }
}

PackHandle AssetBundleManager::OpenStoredFile(int i) {
  std::string path = StoragePath(i);
  auto& packs = world().System<Packs>();
  PackHandle pack = packs.OpenFile(path);
  if (!pack) {
    Log::Error("the stored pack " + std::to_string(i) + " could not be opened: " + packs.lastError());
    // A damaged file must not keep counting as stored: the next choice
    // downloads the pack again. Anything else (no descriptor left, a read
    // that failed, the pack already loaded) says nothing against the file.
    if (packs.lastErrorKind() == PackError::Damaged) {
      Files::Remove(path);
      DeleteHafeze(i);
    }
  }
  return pack;
}

void AssetBundleManager::ReportReady(int i, const std::string& scene) {
  if (sceneReady.Empty()) {
    Log::Warning("the scene " + scene + " of pack " + std::to_string(i) + " is ready, but nothing here opens it");
    return;
  }
  sceneReady.Invoke(i, scene);
}

void AssetBundleManager::btnMain() {
  if (Valid(witchfile)) OpenStored(witchfile);
}

void AssetBundleManager::btnDelete(int i) {
  Delete(i);
  DeleteHafeze(i);
  world().System<SceneManager>().ReloadActiveScene();
}

void AssetBundleManager::loadScene(const std::string& name) { world().System<SceneManager>().LoadScene(name); }

std::string AssetBundleManager::PercentText(float progress) {
  // Two decimals, ties to even, then times 100.
  int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  double hundredths = std::nearbyint(static_cast<double>(progress) * 100.0);
  std::fesetround(saved);
  return FormatNumber(hundredths) + "%";
}

void AssetBundleManager::Update() {
  if (!loadingStart) return;
  float p = download_ ? download_.progress() : 0;
  if (Slider* s = slider.Get()) s->value = p;
  if (Text* t = percent.Get()) t->text = PercentText(p);
}

// Acts on gaining and losing focus alike, as the argument is not read. In download-all mode
// witchfile is the pack that failed, so the run goes on from there instead of from the first.
void AssetBundleManager::OnApplicationFocus(bool) {
  if (waitforInternet) playGamePressed(witchfile);
}

}  // namespace kudak
