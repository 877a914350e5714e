// The on-screen coin counter. The total lives only in the preference key
// "coins"; the counter credits coins for the games and counts the shown
// number up to the stored total, one step per `scoreTimer` seconds.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace kudak {

class coinController : public Component {
  KUDAK_COMPONENT(coinController)

  inline static Ref<coinController> Instance;
  static constexpr const char* kCoinsKey = "coins";

  bool dakheli = false;  // credit `howMuch` when the counter starts
  Ref<Text> mycoin;
  int howMuch = 0;
  bool gettedCoinFromGame = false;
  int score = 0;
  int displayScore = 0;
  float scoreTimer = 0.02f;

  void Fields(FieldVisitor& v) override {
    v("dakheli", dakheli);
    v("mycoin", mycoin);
    v("howMuch", howMuch);
    v("gettedCoinFromGame", gettedCoinFromGame);
    v("score", score);
    v("displayScore", displayScore);
    v("scoreTimer", scoreTimer);
  }
  void Methods(MethodVisitor& m) override {
    m("changecoin", [this] { changecoin(); });
    m("openCoinBox", [this] { openCoinBox(); });
  }
  void Awake() override;
  void Start() override;

  void getCoin(int c);
  void changecoin();
  void openCoinBox();
  Sequence ScoreUpdater();

 private:
  int Shown() const;
  void Show(int value);
  void StartCountUp();
  SequenceHandle countUp_;
};

}  // namespace kudak
