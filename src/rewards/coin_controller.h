// The on-screen coin counter. The total lives only in the preference key
// "coins"; the counter credits coins for the games and counts the shown
// number up to the stored total, one step per `scoreTimer` seconds.
//
// The total is kept within 0..kMaxCoins: every credit and every value read
// from or written to "coins" is clamped (in 64 bits, so nothing wraps), as
// the score board stores whatever total a server sends back.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace kudak {

class coinController : public Component {
  KUDAK_COMPONENT(coinController)

  inline static Ref<coinController> Instance;
  static constexpr const char* kCoinsKey = "coins";
  static constexpr int kMaxCoins = 999999;  // six digits fill the counter

  static int ClampCoins(int64_t coins);
  static int StoredCoins(World& world);
  static void StoreCoins(World& world, int64_t coins);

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
