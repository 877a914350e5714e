// The child's saved settings and their file format. The file holds one
// serialised SavedData object as a binary object-serialisation stream
// (MS-NRBF): a serialization header, a library record, a class record with
// members and types named "SavedData" whose members are the booleans
// "isMusicSFXOn", "isBGMusicOn", "tutorialShowed" in that order, and the
// message end. The reader accepts exactly that shape, checks every length
// and bound, and rejects anything else (the caller then uses defaults).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/fields.h"

namespace kudak {

struct SavedData {
  bool isMusicSFXOn = true;
  bool isBGMusicOn = true;
  bool tutorialShowed = false;

  void Fields(FieldVisitor& v) {
    v("isMusicSFXOn", isMusicSFXOn);
    v("isBGMusicOn", isBGMusicOn);
    v("tutorialShowed", tutorialShowed);
  }
  bool operator==(const SavedData&) const = default;
};

std::vector<uint8_t> EncodeSavedData(const SavedData& data);
std::optional<SavedData> DecodeSavedData(const uint8_t* bytes, size_t size);
inline std::optional<SavedData> DecodeSavedData(const std::vector<uint8_t>& b) { return DecodeSavedData(b.data(), b.size()); }

}  // namespace kudak
