// The parents' gate: what stands between a child and the parents' area or
// any address outside the app. A pre-school child does not pass it by
// chance: first a button must be held for `holdSeconds` with one finger
// (letting go, sliding off or a second finger starts the hold again), then
// a sum written in words must be answered with its number, typed or on
// the gate's keypad; each opening asks a new sum. A wrong answer closes
// the gate, as Cancel and the back key do, and nothing happens.
//
// A button's "AskForScene" opens a scene (the parents' area) once passed.
// The gate sits on an active object of the scene it guards, its `panel`
// below it; the first one created is `instance`. While it is open the back
// key closes it, and the scene controller's back step is put back
// afterwards.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"

namespace kudak {

class ParentalGate : public Component {
  KUDAK_COMPONENT(ParentalGate)

  inline static Ref<ParentalGate> instance;

  Ref<Object> panel;       // the whole gate, hidden while closed
  Ref<Object> holdStep;    // "hold this button"
  Ref<Object> holdButton;  // the area to hold
  Ref<Image> holdFill;     // fills while held
  Ref<Object> sumStep;     // the sum and its answer
  Ref<Text> question;
  Ref<TextField> answer;
  float holdSeconds = 3;

  float held = 0;     // run time: seconds held so far
  int expected = -1;  // run time: the answer of the sum asked

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Update() override;

  // Opens the gate; `onPassed` runs once when it is passed. Asking while it
  // is open replaces what a pass will do.
  void Ask(Action onPassed);
  bool isOpen() const;
  void Confirm();
  void Cancel();
  // Runs what the gate guards and closes it (after a right answer).
  void Pass();

  // Opens a web address once the scene's gate is passed; without a gate in
  // the scene the address is refused with a log line.
  static bool OpenThroughGate(const std::string& url);
  // "دو" ... "نه" for 2..9 (the gate's sums are made of these).
  static std::string NumberWord(int n);

 private:
  void AskSum();
  void Close();
  void Digit(int d);

  Action onPassed_;
  Action previousBack_;
  bool haveBack_ = false;
};

}  // namespace kudak
