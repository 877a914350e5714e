/*
 * Turns button taps, pack reports and the back key into scene changes, which all pass through
 * Open, where leaving_ lets only the first one happen. Start links the pack manager to the menu
 * and switches the back key's action as the download panel comes and goes.
 */
#include "games/numbers/aadad_menu.h"

#include "content/asset_bundle_manager.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "kit/navigation.h"

namespace kudak {

void AadadMenu::Methods(MethodVisitor& m) {
  m("OpenBallonsGame", [this](const std::string& s) { OpenBallonsGame(s); });
  m("OpenCardsGame", [this](const std::string& s) { OpenCardsGame(s); });
  m("OpenBubblesGame", [this](const std::string& s) { OpenBubblesGame(s); });
  m("GoToMainMenu", [this] { GoToMainMenu(); });
  m("HideDownloadPanel", [this] { HideDownloadPanel(); });
  m("PlayClickSound", [this] { PlayClickSound(); });
}

AssetBundleManager* AadadMenu::PackManager() const { return object().GetComponent<AssetBundleManager>(); }

// Without a pack manager on this object the back key simply keeps its main menu action.
void AadadMenu::Start() {
  onBackButton = [this] { GoToMainMenu(); };
  if (AssetBundleManager* packs = PackManager()) {
    packReady_ += packs->sceneReady.Add([this](int i, const std::string& scene) { OnPackSceneReady(i, scene); });
    packs->onDownloadPanel = [this](bool shown) {
      // Once the menu is leaving, a late panel change must not rebind the back key.
      if (leaving_) return;
      if (shown) onBackButton = [this] { HideDownloadPanel(); };
      else onBackButton = [this] { GoToMainMenu(); };
    };
  }
}

void AadadMenu::OnPackSceneReady(int i, const std::string& scene) {
  switch (i) {
    case 0: OpenBallonsGame(scene); break;
    case 1: OpenCardsGame(scene); break;
    case 2: OpenBubblesGame(scene); break;
    default: Log::Warning("the numbers menu has no game for pack " + std::to_string(i)); break;
  }
}

void AadadMenu::HideDownloadPanel() {
  // Leaves onBackButton alone; the main menu action returns when the manager reports the panel as
  // hidden.
  if (AssetBundleManager* packs = PackManager()) packs->CancelDownload();
}

void AadadMenu::Open(const std::string& name) {
  if (leaving_) return;
  // Set before the navigation call, so a pack report arriving after a tap on home is dropped.
  leaving_ = true;
  canPressBackButton = false;
  world().System<Navigation>().OpenCovered(name, 1);
}

}  // namespace kudak
