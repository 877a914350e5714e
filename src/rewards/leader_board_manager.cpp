/*
 * Exchanges the child's score with the service, fills the score board and handles the gift
 * picture. InitUserData sends the profile and coins, and processJsonData passes the parsed answer
 * to ApplySync when justSetData is set, else to ApplyBoard. On the board, menuManager reveals the
 * parts in timed steps and reads showThisUser, mySelfLevel, showBox and showimageBox, which
 * ApplyBoard may have changed by then. A gift picture is downloaded, checked, written to the data
 * directory and shown from that file. The stored coin total is the shared value: answers replace
 * it and openCoinBox counts up to it.
 */
#include "rewards/leader_board_manager.h"

#include <algorithm>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/io/http.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/scene/asset.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "rewards/child_profile.h"
#include "rewards/coin_controller.h"
#include "rewards/score_erasure.h"
#include "kit/game_sounds.h"
#include "kit/navigation.h"

namespace kudak {

namespace {
// The name line's size on the board's top rows and on the child's own row,
// by its length in characters; exactly 45 keeps the scene's size.
void SizeByLength(Text* t, float below16, float below30, float below45, float above45) {
  if (!t) return;
  size_t n = CharacterCount(t->text);
  if (n < 16) t->fontSize = below16;
  else if (n < 30) t->fontSize = below30;
  else if (n < 45) t->fontSize = below45;
  else if (n > 45) t->fontSize = above45;
}
}  // namespace

void leaderBoardManager::Fields(FieldVisitor& v) {
  v("justSetData", justSetData);
  v("menuUI", menuUI);
  v("noor", noor);
  v("thisUser", thisUser);
  v("littleBox", littleBox);
  v("coinsBoxAnim", coinsBoxAnim);
  v("coinsButton", coinsButton);
  v("userLevels", userLevels);
  v("users", users);
  v("scoreUI", scoreUI);
  v("giftImage", giftImage);
  v("fileName", fileName);
  v("toastText", toastText);
  v("showThisUser", showThisUser);
  v("showBox", showBox);
  v("showimageBox", showimageBox);
  v("mySelfLevel", mySelfLevel);
  v("mounth", mounth);
  v("year", year);
  v("imageURL", imageURL);
  v("score", score);
  v("displayScore", displayScore);
  v("scoreTimer", scoreTimer);
  v("exchanged", exchanged);
}

void leaderBoardManager::Methods(MethodVisitor& m) {
  m("openLeaderBoard", [this] { openLeaderBoard(); });
  m("GoHome", [this] { GoHome(); });
  m("PlayClickSound", [] { Sounds::Click(); });
  m("openCoinBox", [this] { openCoinBox(); });
  m("OnSaveImageButtonClick", [this] { OnSaveImageButtonClick(); });
  m("OnLoadImageFromDiskButtonClick", [this] { OnLoadImageFromDiskButtonClick(); });
  m("OnBlankImageButtonClick", [this] { OnBlankImageButtonClick(); });
}

void leaderBoardManager::Awake() {
  // The first board to wake keeps the role; a later one does not replace it while the reference
  // holds.
  if (!instance) instance = this;
}

void leaderBoardManager::Start() {
  ChildProfile child = ChildProfile::Read(world());
  // A pending removal is reason enough to contact the service even without consent; InitUserData
  // then stops after the removal, before any profile is sent.
  if (child.CanExchange() || !ScoreErasure::Pending(world()).empty()) SetData();
  if (!child.CanExchange() && !child.city.empty()) Log::Info("score board: no consent to send the profile; nothing is sent");
  // The picture last saved shows until (or unless) a newer one arrives.
  if (child.CanExchange()) LoadImageFromDisk();
  else ShowGift(false);
  // In this mode the object only synchronises the total and the gift, so the board's timed reveal
  // and its own count-up are not started.
  if (justSetData) {
    if (Object* b = coinsButton.Get()) b->SetActive(coinController::StoredCoins(world()) > 0);
    return;
  }
  StartSequence(menuManager());
  if (StateAnimation* ui = menuUI.Get())
    ui->Play(world().System<Screen>().width <= 2300 ? "leader menu 1920" : "leader menu 2400");
  openCoinBox();
}

std::string leaderBoardManager::ScoreQuery(const std::string& mobile, const std::string& name,
                                           const std::string& age, const std::string& city, int coins) {
  // Each free text is encoded, since a name such as "A&B" would otherwise end its parameter at the
  // "&" and begin another.
  return "?mobile=" + UrlEncode(mobile) + "&name=" + UrlEncode(name) + "&age=" + UrlEncode(age) +
         "&city=" + UrlEncode(city) + "&score=" + UrlEncode(std::to_string(coins)) +
         "&application_id=" + std::to_string(kApplicationId);
}

Sequence leaderBoardManager::InitUserData() {
  // A removal the service has not confirmed yet goes first, so that it can
  // never undo a report sent after it.
  if (std::string pending = ScoreErasure::Pending(world()); !pending.empty()) {
    Sequence erase = ScoreErasure_Co(world(), pending, {});
    co_await erase;
  }
  // Read only now, after the wait for the removal, so the report carries the profile as it stands
  // at sending.
  ChildProfile child = ChildProfile::Read(world());
  if (!child.CanExchange()) co_return;  // the consent may have gone since the scene started
  int coins = coinController::StoredCoins(world());
  std::string address = Settings::Url(world().System<Settings>().scoreService, "api/scores");
  HttpRequest r = world().System<Http>().Get(address + ScoreQuery(child.phoneNumber, child.childName,
                                                                   child.childAge, child.city, coins));
  co_await r;
  Log::Info("score request " + UrlForLog(address) + ": status " + std::to_string(r.status()) +
            (r.failed() ? ", " + r.error() : ""));
  // Only credits raise the total meanwhile (the gift, a game): what it
  // rose by since the report is not in the service's answer.
  const int credited = std::max(0, coinController::StoredCoins(world()) - coins);
  // A failed request changes neither the coins nor exchanged. If 100 coins were reported and 10
  // credited while waiting, credited is 10, and an answer of 250 is stored as 260.
  if (!r.failed()) processJsonData(r.text(), credited);
  r.Release();
}

// The result says whether the text parsed as an answer, not whether its scores were applied:
// TakeScore can still refuse one, and this returns true all the same.
bool leaderBoardManager::processJsonData(const std::string& text, int creditedSince) {
  std::string why;
  auto answer = ScoreAnswer::Parse(text, &why);
  if (!answer) {
    Log::Warning("score answer refused (" + std::to_string(text.size()) + " bytes): " + why +
                 "; the coins stay as they are");
    return false;
  }
  exchanged = true;
  if (justSetData) ApplySync(*answer, creditedSince);
  else ApplyBoard(*answer, creditedSince);
  return true;
}

bool leaderBoardManager::TakeScore(const std::string& text, int creditedSince) {
  auto value = ScoreNumber(text);
  if (!value) {
    Log::Warning("score answer: a score is not a whole number; the rest of the answer is not applied");
    return false;
  }
  // The service's total replaces the stored one even when it is lower; only the coins credited
  // since the report are added on top.
  coinController::StoreCoins(world(), *value + creditedSince);
  return true;
}

// The users list is addressed by position: 0 to 5 hold name and score pairs for the top three
// rows, 6 the child's rank, 7 the name line, 8 the score, 9 the month and year, and 10 the
// message. The scene's list must keep this order.
void leaderBoardManager::ApplyBoard(const ScoreAnswer& a, int creditedSince) {
  for (const LeaderList& e : a.interData) {
    if (e.status != "200") continue;
    SetUser(6, e.mySelf);
    if (e.mySelf == "1" || e.mySelf == "2" || e.mySelf == "3") {
      // A child among the first three already stands in a top row, so the separate own row is left
      // out and menuManager plays that row's level animation instead.
      showThisUser = false;
      mySelfLevel = e.mySelf;
    }
    year = e.date.substr(0, std::min<size_t>(4, e.date.size()));
    Log::Info("date : " + e.date);
    // A date whose month does not read leaves mounth at its previous value.
    if (auto month = MonthOfDate(e.date)) mounth = *month;
    SetUser(9, mounth + " " + year);
    SetUser(10, e.message);
    // A size the board can hold: a server's 0 or 5000 would hide the message.
    if (Text* t = UserText(10); t && e.messageFont > 0) t->fontSize = static_cast<float>(std::clamp(e.messageFont, 10, 80));
    showBox = e.showBox;
    showimageBox = e.showImageBox;
    if (showimageBox) {
      imageURL = e.ImageUrl;
      OnLoadImage();
    }
  }
  for (const MyUserLeaderBoardList& u : a.user) {
    SetUser(7, NameLine(u.name, u.age, u.city));
    SetUser(8, u.score);
    // A refused score ends the whole update here, so the top rows stay unfilled and the count-up
    // is not restarted.
    if (!TakeScore(u.score, creditedSince)) return;
  }
  for (const LeaderBoardList& d : a.data) {
    // Ranks outside 1 to 3 would land on the child's own texts: rank 2 gives row 2, with the name
    // at 2 and the score at 3, but rank 4 would give row 6, the child's rank.
    if (d.num < 1 || d.num > 3) continue;
    size_t row = static_cast<size_t>(d.num - 1) * 2;
    SetUser(row + 1, d.score);
    SetUser(row, NameLine(d.name, d.age, d.city));
    SizeByLength(UserText(row), 30, 22, 20, 13);
  }
  openCoinBox();
}

void leaderBoardManager::ApplySync(const ScoreAnswer& a, int creditedSince) {
  for (const LeaderList& e : a.interData) {
    if (e.status != "200") continue;
    Log::Info("url :         " + UrlForLog(e.ImageUrl));
    showimageBox = e.showImageBox;
    if (showimageBox) {
      imageURL = e.ImageUrl;
      OnLoadImage();
    } else {
      ShowGift(false);
    }
  }
  // The total is compared before and after, so an answer that leaves it unchanged does not make
  // the visible counter start over.
  int before = coinController::StoredCoins(world());
  for (const MyUserLeaderBoardList& u : a.user)
    if (!TakeScore(u.score, creditedSince)) break;
  int now = coinController::StoredCoins(world());
  // The menu's counter counts to the service's total, also when it is lower.
  if (now != before)
    if (coinController* counter = coinController::Instance.Get()) counter->openCoinBox();
  if (Object* b = coinsButton.Get()) b->SetActive(now > 0);
}

// The steps fall at 1.2, 2.7 and 4.2 seconds. Each reads the fields as they are at that moment, so
// an answer affects only the steps still to come.
Sequence leaderBoardManager::menuManager() {
  co_await Wait(1.2f);
  if (Object* o = noor.Get()) o->SetActive(true);
  co_await Wait(1.5f);
  ChildProfile child = ChildProfile::Read(world());
  if (showThisUser)
    if (Object* o = thisUser.Get()) o->SetActive(true);
  if (!child.CanExchange()) {
    // Without an exchange the own row holds the child's own coins, and a
    // line says what the parent can do about the rest.
    int coins = coinController::StoredCoins(world());
    SetUser(6, "0");
    SetUser(8, std::to_string(coins));
    SetUser(7, child.city.empty() ? kFillProfile : NameLine(child.childName, child.childAge, child.city));
    // The message box says where a parent turns the board on.
    SetUser(10, child.city.empty() ? kWhereToFill : kTurnOnBoard);
    showBox = true;
    if (Object* row = thisUser.Get())
      if (auto* b = row->GetComponent<Button>()) b->interactable = true;
  } else {
    // With an exchange the name line was filled by ApplyBoard, if an answer has come; here it only
    // gets its size.
    SizeByLength(UserText(7), 35, 30, 22, 15);
  }
  co_await Wait(1.5f);
  if (showThisUser) PlayLevel(3, "GoToGreen4");
  if (mySelfLevel == "1") PlayLevel(0, "GoToGreen1");
  else if (mySelfLevel == "2") PlayLevel(1, "GoToGreen2");
  else if (mySelfLevel == "3") PlayLevel(2, "GoToGreen3");
  if (showBox)
    if (Object* o = littleBox.Get()) o->SetActive(true);
  // The box opens only with a sprite in place, so a download that is still running or was dropped
  // does not show an empty frame.
  if (showimageBox && giftImage && giftImage.Get()->sprite) ShowGift(true);
}

void leaderBoardManager::openLeaderBoard() {
  if (opening_.IsRunning()) return;  // a second tap while the board opens
  opening_ = StartSequence(Open_Co());
}

// The network matters only to a profile that may be exchanged, so other children skip the probe.
// Being offline delays the board by the toast's time but does not keep it closed.
Sequence leaderBoardManager::Open_Co() {
  if (ChildProfile::Read(world()).CanExchange()) {
    HttpRequest probe = world().System<Http>().Get(world().System<Settings>().probeUrl);
    co_await probe;
    bool offline = probe.failed();
    probe.Release();
    if (offline) {
      toast();
      co_await Wait(kToastSeconds);
    }
  }
  world().System<Navigation>().OpenCovered("leader board", 0);
}

void leaderBoardManager::toast() { _ShowAndroidToastMessage(kNoNetworkToast); }

void leaderBoardManager::_ShowAndroidToastMessage(const std::string& message) {
  Log::Info("toast: " + message);
  StartSequence(Toast_Co(message));
}

// The message is taken by value because the sequence can outlive the caller's string.
Sequence leaderBoardManager::Toast_Co(std::string message) {
  Text* t = toastText.Get();
  if (!t) co_return;
  t->text = message;
  // The toast's object may be destroyed during the wait, so it is held by a reference that is
  // checked again before hiding.
  Ref<Object> shown = &t->object();
  shown.Get()->SetActive(true);
  co_await Wait(kToastSeconds);
  if (Object* o = shown.Get()) o->SetActive(false);
}

void leaderBoardManager::GoHome() { world().System<Navigation>().OpenCovered("Main_Menu", 0); }

void leaderBoardManager::openCoinBox() {
  if (Object* o = coinsBoxAnim.Get()) o->SetActive(false);
  score = coinController::StoredCoins(world());
  // Larger totals count with shorter waits: 99 coins use 0.002 s a step, 100 use 0.0001 s and 500
  // use 0.00005 s.
  scoreTimer = score < 100 ? 0.002f : (score < 500 ? 0.0001f : 0.00005f);
  displayScore = 0;
  if (Text* t = scoreUI.Get()) t->text = "0";
  // An older count-up left running would raise displayScore alongside the new one. A total of 0
  // starts none, so coinsBoxAnim stays hidden.
  countUp_.Stop();
  if (score > 0) countUp_ = StartSequence(ScoreUpdater());
  // The menu's own counter shows the same total.
  if (coinController* counter = coinController::Instance.Get()) counter->openCoinBox();
}

// Has no end of its own: once the number is reached it keeps coinsBoxAnim switched on at every
// step, until openCoinBox stops it through countUp_.
Sequence leaderBoardManager::ScoreUpdater() {
  for (;;) {
    if (displayScore < score) {
      ++displayScore;
      if (Text* t = scoreUI.Get()) t->text = std::to_string(displayScore);
    } else if (Object* o = coinsBoxAnim.Get()) {
      o->SetActive(true);
    }
    co_await Wait(scoreTimer);
  }
}

// ---------------------------------------------------------------- gift picture

void leaderBoardManager::OnLoadImage() {
  Log::Info("image url : " + UrlForLog(imageURL));
  // Stops the earlier download, so that an older picture finishing late cannot replace the newer
  // one.
  giftLoad_.Stop();
  giftLoad_ = StartSequence(LoadTextureFromWeb());
}

Sequence leaderBoardManager::LoadTextureFromWeb() {
  HttpRequest r = world().System<Http>().Get(imageURL);
  co_await r;
  if (r.failed()) {
    Log::Error("Error: " + r.error());
    r.Release();
    ShowGift(false);
    co_return;
  }
  Files::Bytes bytes = r.TakeBody();
  r.Release();
  // The byte limit is tested before parsing, so an oversized body is never parsed; the side limits
  // need the parsed width and height.
  auto picture = bytes.size() <= kMaxGiftBytes ? SpriteAsset::Parse(bytes, fileName) : nullptr;
  if (!picture || picture->width > kMaxGiftSide || picture->height > kMaxGiftSide) {
    Log::Error("Error: the gift picture is not a PNG picture within " + std::to_string(kMaxGiftSide) + " pixels and " +
               std::to_string(kMaxGiftBytes) + " bytes; it is dropped");
    ShowGift(false);
    co_return;
  }
  // Set only after the checks, so a refused download leaves the previous gift_ and the saved file
  // alone, and the save button writes a picture that passed them.
  gift_ = std::move(bytes);
  // Shown from the data directory, where the desktop reads its pixels.
  if (WriteImageOnDisk()) LoadImageFromDisk();
}

// An empty result means that there is no data directory or that SafeJoin refused fileName; callers
// test for it before they touch a file.
std::string leaderBoardManager::GiftPath() const {
  const std::string& dir = world().config().dataDir;
  if (dir.empty()) return {};
  return Files::SafeJoin(dir, fileName).value_or("");
}

void leaderBoardManager::OnSaveImageButtonClick() {
  if (gift_.empty()) {
    Log::Error("No Image to Save!");
    return;
  }
  WriteImageOnDisk();
}

bool leaderBoardManager::WriteImageOnDisk() {
  std::string path = GiftPath();
  if (path.empty()) {
    Log::Error("the gift picture's file name '" + fileName + "' is refused");
    return false;
  }
  if (!Files::WriteAtomic(path, gift_)) return false;
  Log::Info("File Written On Disk!");
  return true;
}

void leaderBoardManager::OnLoadImageFromDiskButtonClick() {
  if (!LoadImageFromDisk()) Log::Error("File Not Exist!");
}

bool leaderBoardManager::LoadImageFromDisk() {
  std::string path = GiftPath();
  if (path.empty() || !Files::Exists(path)) return false;
  auto source = std::make_shared<DirectorySource>(world().config().dataDir);
  auto bytes = source->Read(fileName);
  // The limits are applied again because the file may come from an earlier run or have changed
  // since it was written.
  auto picture = bytes && bytes->size() <= kMaxGiftBytes ? SpriteAsset::Parse(*bytes, fileName) : nullptr;
  if (!picture || picture->width > kMaxGiftSide || picture->height > kMaxGiftSide) {
    Log::Warning("the saved gift picture is damaged; it is not shown");
    return false;
  }
  picture->path = fileName;
  // The picture shares ownership of its source, so the directory reader lives as long as the
  // sprite that may still read from it.
  picture->source = source;
  Image* image = giftImage.Get();
  // True means that the saved picture is good, even when the scene has no image to put it in.
  if (!image) return true;
  image->sprite = Sprite(std::shared_ptr<const SpriteAsset>(picture));
  if (auto* rect = image->object().GetComponent<RectTransform>()) {
    rect->pivot = {0, 0};
    // The rectangle takes the picture's own pixel size, so a gift of other proportions is not
    // stretched into the old frame.
    rect->size = {static_cast<float>(picture->width), static_cast<float>(picture->height)};
  }
  return true;
}

void leaderBoardManager::OnBlankImageButtonClick() {
  // Clears only the sprite; gift_ and the saved file remain, so the picture can be loaded from
  // disk again.
  if (Image* image = giftImage.Get()) image->sprite.Reset();
}

void leaderBoardManager::ShowGift(bool shown) {
  if (Image* image = giftImage.Get()) image->object().SetActive(shown);
}

// A scene with a shorter users list gives null here, and SetUser then skips that text instead of
// reading past the end.
Text* leaderBoardManager::UserText(size_t i) const { return i < users.size() ? users[i].Get() : nullptr; }

void leaderBoardManager::SetUser(size_t i, const std::string& text) {
  if (Text* t = UserText(i)) t->text = text;
}

void leaderBoardManager::PlayLevel(size_t i, const char* state) {
  if (i < userLevels.size())
    if (StateAnimation* a = userLevels[i].Get()) a->Play(state);
}

}  // namespace kudak
