// The pack manager. A game that is not part of the installed app lives in
// a pack: the first time it is chosen the manager downloads the pack from
// the pack server, stores the file in the data directory, records in the
// preference store that the pack is present ("asset_" + index = 1) and
// opens the game's scene from it; later choices open the stored file.
// The pack table (addresses, folders, file names) is scene data.
//
// The manager opens nothing itself: once a scene of the chosen pack can be
// loaded, from storage or right after its download, it tells sceneReady,
// and the scene's controller (the main menu, the numbers menu, the classic
// hub) shows it its own way.
//
// Modes: normal (the main menu, the classic hub), sub-menu (the numbers
// menu, whose table is its three games), download-all (one press fetches
// every pack in turn). A failed attempt is retried on the next
// focus change; the child may also close the panel, which ends the
// attempt.
//
// Downloads stream into a temporary file beside the stored one, which
// takes the stored name only once the whole body has arrived and passed
// the full pack check (pack.h: Install), so neither an interrupted
// download nor a bad one ever counts as a stored pack; a download that
// does not pass is removed. What a killed run left is removed when the
// manager starts. A stored file is thrown away only when opening it proves
// it damaged (so is a pack naming one of the app's own scenes, pack.h); a
// passing failure (it cannot be read now) keeps it and its key.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/io/http.h"
#include "platform/pack/pack.h"
#include "platform/ui/text.h"
#include "platform/ui/slider.h"

namespace kudak {

class AssetBundleManager : public Component {
  KUDAK_COMPONENT(AssetBundleManager)

  // The pack last opened from storage and the pack last downloaded,
  // shared by every manager; alive while loaded.
  inline static PackHandle storedPack;
  inline static PackHandle downloadedPack;
  // Packs of games that are part of the app elsewhere (the browser build
  // fetches those too), by scene name: once opened such a pack stays loaded
  // as built-in content does, so a game of several scenes finds each of
  // them whatever another scene's manager unloads.
  inline static std::map<std::string, PackHandle> appPacks;

  std::vector<std::string> url;
  std::vector<std::string> SaveAddress;
  std::vector<std::string> sceneNames;
  std::vector<std::string> DlAddress;
  bool isSubMenu = false;     // scene data: the numbers menu's manager
  bool DownloadAll = false;
  Ref<Component> mySubMenu;  // the numbers menu, in sub-menu mode; it listens to sceneReady
  Ref<Text> percent;
  Ref<Text> filesize;
  Ref<Slider> slider;
  Ref<Object> boxDownload;
  Ref<Object> downloadFailed;  // on the panel: shown while the last attempt has failed
  bool loadingStart = false;
  bool waitforInternet = false;
  int newsize = 0;
  int sizeOfFile = 0;
  int witchfile = 0;
  int count = 0;

  // Told, with the pack index and the scene's path in the pack, that a
  // scene of pack i can be loaded: once per scene of a stored pack, and for
  // the scene named in the table right after a download. A scene without
  // a listener stays where it is, with a log line.
  EventList<int, const std::string&> sceneReady;
  // Set at run time by the controller of the manager's scene: told when the
  // download panel comes up (true) and when it goes (false).
  std::function<void(bool)> onDownloadPanel;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override { StartUp(); }
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void OnDestroy() override { download_.Release(); }

  // Makes entry i of the table the pack of a game the app would otherwise
  // hold itself: "<scene>.pack" on the pack server, stored as
  // packs/<scene>, kept loaded once opened (appPacks), and reported by its
  // own scene alone. Called before the scene's start.
  void AddAppPack(int i, const std::string& scene);
  bool IsAppPack(int i) const { return appPackEntries_.count(i) > 0; }

  void playGamePressed(int i);
  void btnMain();
  void btnDelete(int i);
  void Delete(int i);
  void DeleteHafeze(int i);
  void GetFileSize(const std::string& address, std::function<void(int64_t)> callback);
  void loadScene(const std::string& name);
  // The child closed the download panel: the transfer and the retry end,
  // the panel goes, nothing is written.
  void CancelDownload();
  // The steps of the scene's start, run once: the menu runs them before it
  // reads the pack keys, which the version clean-up may clear.
  void StartUp();
  bool Downloading() const { return download_ && !download_.isDone(); }

  // The stored pack's path: data directory + "/" + folder + "/" + file name.
  std::string StoragePath(int i) const;
  static std::string PackKey(int i) { return "asset_" + std::to_string(i); }
  // The progress line: the progress rounded to two decimals (ties to even),
  // times 100, then "%".
  static std::string PercentText(float progress);
  static std::string SizeText(int64_t bytes);

 protected:
  // The class-wide handles this kind of manager keeps, and how a downloaded
  // scene's name must match the table (the variants differ here).
  virtual PackHandle& StoredHandle() { return storedPack; }
  virtual PackHandle& DownloadedHandle() { return downloadedPack; }
  virtual bool ExactCaseMatch() const { return false; }
  // What the scene's start does (StartUp runs it once).
  virtual void OnSceneStart();
  // Logs once when the table's four lists differ in length.
  void CheckTable() const;

 private:
  bool Valid(int i) const;
  std::string AddressOf(int i) const;
  void CleanUpAfterUpdate();
  void RemoveStaleDownloads() const;
  void StartDownload(int i);
  bool IsSceneOf(const std::string& scenePath, int i) const;
  void ShowPanel(bool shown);
  void ResetPanel();
  void AttemptFailed(const std::string& why);
  Sequence Download_Co(int i);
  Sequence FileSize_Co(std::string address, std::function<void(int64_t)> callback);
  Sequence AfterDownloadAll_Co();
  void OnSize(int64_t size);
  void OpenStored(int i);
  PackHandle OpenStoredFile(int i);
  void OpenScenesOfDownload(int i);
  void ReportReady(int i, const std::string& scene);
  PackHandle& HeldPack(int i);
  HttpRequest download_;
  SequenceHandle downloadRun_;
  std::set<int> appPackEntries_;
  int attempt_ = 0;  // a size answer for an earlier attempt is dropped
  bool startedUp_ = false;
};

}  // namespace kudak
