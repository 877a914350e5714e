// One card of the parents' list of spoken lines: the game it belongs to,
// where it stands in that game's lines, the Persian text, and whose voice
// says it now.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace kudak {

class VoiceLineCell : public Component {
  KUDAK_COMPONENT(VoiceLineCell)

  Ref<Text> game, line, state;
  int index = -1;  // the line shown, in the list's order

  void Fields(FieldVisitor& v) override {
    v("game", game);
    v("line", line);
    v("state", state);
    v("index", index);
  }

  void Show(int lineIndex, const std::string& gameTitle, const std::string& text, const std::string& whose) {
    index = lineIndex;
    if (Text* t = game.Get()) t->text = gameTitle;
    if (Text* t = line.Get()) t->text = text;
    if (Text* t = state.Get()) t->text = whose;
  }
};

}  // namespace kudak
