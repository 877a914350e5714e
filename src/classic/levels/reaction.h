// The reaction character's short moods ("sad", "happy"): the mood for a
// second, then "normal" again.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace kudak {
class Object;
namespace classic {
Sequence Mood_Co(Ref<Object> character, std::string mood);
}
}  // namespace kudak
