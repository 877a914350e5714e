// The score board. In a menu (`justSetData` on, sync mode) it sends the
// child's profile and coins to the score service, takes over the total the
// service returns, refreshes the gift picture and shows the coin button;
// in the scene "leader board" (board mode) it also fills and reveals the
// board: the top three, the child's own row and rank, the month, the
// message and the gift picture.
//
// Nothing is sent without the parent's consent (child_profile.h): the
// board then shows the child's own coins and a line saying where to turn
// the board on. A removal of the child's row that the service has not
// confirmed yet (score_erasure.h) is sent again before anything else. Request addresses and answers carry names and phone
// numbers, so the log gets the path and the status only. An answer that
// is not the expected JSON is refused whole and the coins stay. The
// service's total is the total it was sent: coins credited here while the
// report was on its way are added on top of it, not lost.
//
// The gift picture is kept in the data directory under `fileName`: written
// by temporary file and rename once a download has proved to be a picture
// within kMaxGiftBytes and kMaxGiftSide, and shown from there when the
// service cannot be reached.
//
// The toast of a board opened without a network is a short-lived line on
// the menu's canvas (`toastText`), shown for kToastSeconds before the
// board opens.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/state_animation.h"
#include "platform/core/component.h"
#include "platform/io/files.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rewards/score_answer.h"

namespace kudak {

class leaderBoardManager : public Component {
  KUDAK_COMPONENT(leaderBoardManager)

  inline static Ref<leaderBoardManager> instance;
  static constexpr int kApplicationId = 10;
  static constexpr size_t kMaxGiftBytes = 2 << 20;
  static constexpr int kMaxGiftSide = 2048;
  static constexpr float kToastSeconds = 2;
  static constexpr const char* kNoNetworkToast = "برای دیدن رتبه خود در نفرات برتر اینترنت خود را روشن کنید";
  static constexpr const char* kFillProfile = "اطلاعات کاربری را تکمیل کنید";
  static constexpr const char* kWhereToFill =
      "برای دیدن رتبهٔ کودک، پدر و مادر در «بخش پدر و مادر» (دکمهٔ قفل در صفحهٔ بازی‌ها) نام و شهر او را بنویسند";
  static constexpr const char* kTurnOnBoard = "جدول امتیازها خاموش است؛ پدر و مادر آن را در «بخش پدر و مادر» روشن می‌کنند";

  bool justSetData = false;
  Ref<StateAnimation> menuUI;
  Ref<Object> noor, thisUser, littleBox, coinsBoxAnim, coinsButton;
  std::vector<Ref<StateAnimation>> userLevels;
  std::vector<Ref<Text>> users;
  Ref<Text> scoreUI;
  Ref<Image> giftImage;
  std::string fileName = "gift.png";
  Ref<Text> toastText;  // the desktop's toast; optional

  bool showThisUser = true;
  bool showBox = false, showimageBox = false;
  std::string mySelfLevel, mounth, year, imageURL;
  int score = 0, displayScore = 0;
  float scoreTimer = 0.02f;
  bool exchanged = false;  // an answer has been applied

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Start() override;

  void openLeaderBoard();
  void SetData() { StartSequence(InitUserData()); }
  Sequence InitUserData();
  // Applies an answer; false (with a log line, nothing applied) when it is
  // refused. `creditedSince`: coins credited on this device since the
  // report was sent, kept on top of the service's total.
  bool processJsonData(const std::string& text, int creditedSince = 0);
  Sequence menuManager();
  void openCoinBox();
  void GoHome();
  void toast();
  void _ShowAndroidToastMessage(const std::string& message);

  void OnLoadImage();
  Sequence LoadTextureFromWeb();
  void OnSaveImageButtonClick();
  bool WriteImageOnDisk();
  void OnLoadImageFromDiskButtonClick();
  bool LoadImageFromDisk();
  void OnBlankImageButtonClick();

  // The query of a score report, every value percent-encoded.
  static std::string ScoreQuery(const std::string& mobile, const std::string& name, const std::string& age,
                                const std::string& city, int coins);

 private:
  void ApplyBoard(const ScoreAnswer& a, int creditedSince);
  void ApplySync(const ScoreAnswer& a, int creditedSince);
  // Stores a `user` score and the credits made since the report; false
  // when the score is not a whole number.
  bool TakeScore(const std::string& text, int creditedSince);
  Text* UserText(size_t i) const;
  void SetUser(size_t i, const std::string& text);
  void PlayLevel(size_t i, const char* state);
  void ShowGift(bool shown);
  std::string GiftPath() const;
  Sequence ScoreUpdater();
  Sequence Open_Co();
  Sequence Toast_Co(std::string message);

  Files::Bytes gift_;  // the last picture downloaded, until it is written
  SequenceHandle countUp_, giftLoad_, opening_;
};

}  // namespace kudak
