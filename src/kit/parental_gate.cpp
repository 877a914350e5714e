/*
 * Runs the gate as two steps: Ask stores the action and shows the hold step, Update counts the
 * hold and moves on to AskSum, and Confirm compares the typed number and either passes or closes.
 * Confirm, Pass and Cancel all go through Close, which drops the stored action and puts the back
 * step back. The panel's active state is what counts as open, and `expected` is -1 until a sum has
 * been asked.
 */
#include "kit/parental_gate.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/application.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_taps.h"
#include "kit/navigation.h"
#include "kit/scene_controller.h"

namespace kudak {

namespace {
SceneController* Controller(World& world) {
  auto all = world.FindComponents<SceneController>(false);
  return all.empty() ? nullptr : all.front();
}
}  // namespace

void ParentalGate::Fields(FieldVisitor& v) {
  v.Required("panel", panel);
  v.Required("holdStep", holdStep);
  v.Required("holdButton", holdButton);
  v("holdFill", holdFill);
  v.Required("sumStep", sumStep);
  v.Required("question", question);
  v.Required("answer", answer);
  v("holdSeconds", holdSeconds);
  v("held", held);
  v("expected", expected);
}

void ParentalGate::Methods(MethodVisitor& m) {
  m("Confirm", [this] { Confirm(); });
  m("Cancel", [this] { Cancel(); });
  m("Erase", [this] {
    if (TextField* f = answer.Get()) f->EraseLast();
  });
  m("AskForScene", [this](const std::string& scene) {
    Ask([scene] {
      if (World* w = World::Current()) w->System<Navigation>().OpenCovered(scene, 0);
    });
  });
  for (int d = 0; d <= 9; ++d) m("Digit" + std::to_string(d), [this, d] { Digit(d); });
}

void ParentalGate::Awake() {
  if (!instance) instance = this;
}

std::string ParentalGate::NumberWord(int n) {
  static const char* const kWords[] = {"دو", "سه", "چهار", "پنج", "شش", "هفت", "هشت", "نه"};
  return n >= 2 && n <= 9 ? kWords[n - 2] : std::to_string(n);
}

bool ParentalGate::isOpen() const { return panel && panel.Get()->activeSelf(); }

void ParentalGate::Ask(Action onPassed) {
  onPassed_ = std::move(onPassed);
  // The new action is already stored, but an open gate must not be set up again: saving the back
  // step a second time would keep Cancel as the step to restore.
  if (isOpen()) return;
  if (SceneController* c = Controller(world())) {
    previousBack_ = c->onBackButton;
    haveBack_ = true;
    c->onBackButton = [this] { Cancel(); };
  }
  held = 0;
  expected = -1;
  if (Image* fill = holdFill.Get()) fill->fillAmount = 0;
  panel.Get()->SetActive(true);
  holdStep.Get()->SetActive(true);
  sumStep.Get()->SetActive(false);
}

void ParentalGate::Update() {
  // Once AskSum hides the hold step, counting stops here, so one hold asks one sum.
  if (!isOpen() || !holdStep.Get()->activeInHierarchy()) return;
  Input& input = world().System<Input>();
  const auto& pointers = input.pointers();
  bool holding = false;
  if (pointers.size() == 1)
    if (Object* under = world().System<UiTaps>().RaycastUi(pointers.front().position))
      holding = under == holdButton.Get() || under->IsChildOf(*holdButton.Get());
  held = holding ? held + world().clock().deltaTime : 0;
  // The floor of 0.1 avoids a division by zero when holdSeconds is 0; with 3 seconds asked and 1.5
  // held, the fill is 0.5.
  if (Image* fill = holdFill.Get()) fill->fillAmount = std::min(held / std::max(holdSeconds, 0.1f), 1.f);
  if (held >= holdSeconds) AskSum();
}

void ParentalGate::AskSum() {
  // The upper bound is exclusive, so each number is 2 to 9, which NumberWord has words for, and
  // the sum is 4 to 18.
  int a = world().random().Range(2, 10), b = world().random().Range(2, 10);
  expected = a + b;
  question.Get()->text = NumberWord(a) + " به علاوهٔ " + NumberWord(b) + " چند می‌شود؟";
  answer.Get()->SetValue("");
  answer.Get()->Focus();
  holdStep.Get()->SetActive(false);
  sumStep.Get()->SetActive(true);
}

void ParentalGate::Digit(int d) {
  if (TextField* f = answer.Get()) f->Append(std::to_string(d));
}

void ParentalGate::Confirm() {
  if (!isOpen() || expected < 0) return;
  const std::string& typed = answer.Get()->value;
  // The length limit keeps atoi well inside the range of int.
  bool right = !typed.empty() && typed.size() <= 3 && std::atoi(typed.c_str()) == expected;
  if (!right) {
    Log::Info("parents' gate: a wrong answer; the gate closes");
    Close();
    return;
  }
  Pass();
}

void ParentalGate::Pass() {
  // Taken out first, because Close empties onPassed_, and run last, so the action finds the gate
  // already closed.
  Action then = std::move(onPassed_);
  Close();
  Log::Info("parents' gate: passed");
  if (then) then();
}

void ParentalGate::Cancel() {
  if (isOpen()) Log::Info("parents' gate: cancelled");
  Close();
}

void ParentalGate::Close() {
  onPassed_ = {};
  expected = -1;
  held = 0;
  if (TextField* f = answer.Get()) {
    f->SetValue("");
    f->Blur();
  }
  if (Object* p = panel.Get()) p->SetActive(false);
  // With no step saved, as when Cancel meets a closed gate, the scene's own back step is left
  // alone.
  if (haveBack_)
    if (SceneController* c = Controller(world())) c->onBackButton = previousBack_;
  haveBack_ = false;
}

bool ParentalGate::OpenThroughGate(const std::string& url) {
  ParentalGate* gate = instance.Get();
  if (!gate) {
    Log::Warning("an outside address opens only through the parents' gate, and this scene has none");
    return false;
  }
  Ref<ParentalGate> self = gate;
  gate->Ask([self, url] {
    if (ParentalGate* g = self.Get()) g->world().System<Application>().OpenUrl(url);
  });
  // True says that the gate was asked, not that the address was opened.
  return true;
}

}  // namespace kudak
