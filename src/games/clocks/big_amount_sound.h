// The speech of one hour: said alone on the hour ("ساعت سه"), or as the
// first part of a time with minutes ("ساعت سه و", then the minutes).
#pragma once

#include "platform/core/fields.h"
#include "platform/scene/asset.h"

namespace kudak {

struct BigAmountSound {
  AudioClip exactAmountAudio;
  AudioClip otherAmountAudio;

  void Fields(FieldVisitor& v) {
    v("exactAmountAudio", exactAmountAudio);
    v("otherAmountAudio", otherAmountAudio);
  }
};

}  // namespace kudak
