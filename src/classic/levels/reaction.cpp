/*
 * Plays a mood, then "normal"; by-value arguments stay alive through the wait.
 */
#include "classic/levels/reaction.h"

#include "classic/levels/level_bits.h"

namespace kudak::classic {

Sequence Mood_Co(Ref<Object> character, std::string mood) {
  PlayAnim(character, mood);
  co_await Wait(1);
  PlayAnim(character, "normal");
}

}  // namespace kudak::classic
