/*
 * Writes and reads the three settings switches as one fixed sequence of typed records.
 * EncodeSavedData appends the pieces through Writer in a set order; DecodeSavedData takes them in
 * the same order through Reader and gives up with nullopt at the first mismatch, so a caller gets
 * all three switches or none. The record types, class name and member names are shared by both
 * directions, so changing one makes files saved earlier unreadable.
 */
#include "kit/saved_data.h"

#include <string>
#include <string_view>

namespace kudak {
namespace {

// Record types of the stream format.
constexpr uint8_t kSerializedStreamHeader = 0;
constexpr uint8_t kClassWithMembersAndTypes = 5;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kBinaryLibrary = 12;
constexpr uint8_t kBinaryTypePrimitive = 0;
constexpr uint8_t kPrimitiveBoolean = 1;

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr std::string_view kLibraryName = "Kudak, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr std::string_view kClassName = "SavedData";
// This order is also the order of the value bytes in the stream.
constexpr std::string_view kMembers[3] = {"isMusicSFXOn", "isBGMusicOn", "tutorialShowed"};
constexpr size_t kMaxString = 1024;  // no name in this file is longer

class Writer {
 public:
  void Byte(uint8_t b) { out.push_back(b); }
  // Lowest byte first, whatever the machine's own order: 1 becomes 01 00 00 00. The unsigned copy
  // makes -1 come out as four FF bytes.
  void Int32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void String(std::string_view s) {
    // Length as a 7-bit variable-length integer, then the UTF-8 bytes.
    auto n = static_cast<uint32_t>(s.size());
    // Seven bits a round, lowest first, with the top bit set while more follow: a length of 200
    // gives C8 01. The test comes last so that length 0 still writes its one byte.
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      if (n) b |= 0x80;
      out.push_back(b);
    } while (n);
    out.insert(out.end(), s.begin(), s.end());
  }
  std::vector<uint8_t> out;
};

// Reads from bytes it does not own, so they must outlive it. pos_ never passes n_, which keeps the
// subtraction n_ - pos_ from wrapping. A failed read may already have moved pos_, so decoding
// stops there.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool Byte(uint8_t& b) {
    if (pos_ >= n_) return false;
    b = p_[pos_++];
    return true;
  }
  bool Int32(int32_t& v) {
    if (n_ - pos_ < 4 || pos_ > n_) return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p_[pos_ + static_cast<size_t>(i)]) << (8 * i);
    pos_ += 4;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool String(std::string& s) {
    uint32_t len = 0;
    for (int i = 0;; ++i) {
      uint8_t b;
      if (i == 5 || !Byte(b)) return false;
      // The fifth byte supplies bits 28 to 31, so only its low four bits may be set; this refuses
      // a further continuation too.
      if (i == 4 && (b & 0xf0)) return false;  // more than 32 bits
      len |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
    // Checked before the copy, so a damaged length neither reads past the end nor allocates a huge
    // string.
    if (len > kMaxString || len > n_ - pos_) return false;
    s.assign(reinterpret_cast<const char*>(p_ + pos_), len);
    pos_ += len;
    return true;
  }
  bool Expect(std::string_view want) {
    std::string s;
    return String(s) && s == want;
  }
  bool AtEnd() const { return pos_ == n_; }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
};

}  // namespace

std::vector<uint8_t> EncodeSavedData(const SavedData& d) {
  Writer w;
  w.Byte(kSerializedStreamHeader);
  w.Int32(kRootId);
  w.Int32(-1);  // header id
  w.Int32(1);   // major version
  w.Int32(0);   // minor version
  w.Byte(kBinaryLibrary);
  w.Int32(kLibraryId);
  w.String(kLibraryName);
  w.Byte(kClassWithMembersAndTypes);
  w.Int32(kRootId);
  w.String(kClassName);
  w.Int32(3);
  for (auto m : kMembers) w.String(m);
  // All three kinds come before all three primitive types, so these two loops cannot be merged.
  for (int i = 0; i < 3; ++i) w.Byte(kBinaryTypePrimitive);
  for (int i = 0; i < 3; ++i) w.Byte(kPrimitiveBoolean);
  w.Int32(kLibraryId);
  w.Byte(d.isMusicSFXOn ? 1 : 0);
  w.Byte(d.isBGMusicOn ? 1 : 0);
  w.Byte(d.tutorialShowed ? 1 : 0);
  w.Byte(kMessageEnd);
  // `out` is a member, not a local, so without the move the bytes would be copied.
  return std::move(w.out);
}

std::optional<SavedData> DecodeSavedData(const uint8_t* bytes, size_t size) {
  if (!bytes) return std::nullopt;
  Reader r(bytes, size);
  uint8_t type = 0;
  int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
  if (!r.Byte(type) || type != kSerializedStreamHeader) return std::nullopt;
  if (!r.Int32(rootId) || !r.Int32(headerId) || !r.Int32(major) || !r.Int32(minor)) return std::nullopt;
  if (major != 1 || minor != 0 || rootId <= 0) return std::nullopt;

  // The library's name is ours to choose, so any well-formed one is accepted.
  int32_t libraryId = 0;
  std::string libraryName;
  if (!r.Byte(type) || type != kBinaryLibrary || !r.Int32(libraryId) || libraryId <= 0 || !r.String(libraryName))
    return std::nullopt;

  int32_t objectId = 0, memberCount = 0, classLibrary = 0;
  // The class record must carry the root id, and that id may not be the library's as well.
  if (!r.Byte(type) || type != kClassWithMembersAndTypes || !r.Int32(objectId) || objectId != rootId ||
      objectId == libraryId)
    return std::nullopt;
  if (!r.Expect(kClassName) || !r.Int32(memberCount) || memberCount != 3) return std::nullopt;
  for (auto m : kMembers)
    if (!r.Expect(m)) return std::nullopt;
  for (int i = 0; i < 3; ++i)
    if (!r.Byte(type) || type != kBinaryTypePrimitive) return std::nullopt;
  for (int i = 0; i < 3; ++i)
    if (!r.Byte(type) || type != kPrimitiveBoolean) return std::nullopt;
  if (!r.Int32(classLibrary) || classLibrary != libraryId) return std::nullopt;

  bool values[3];
  for (bool& v : values) {
    uint8_t b;
    // A byte other than 0 or 1 refuses the whole file instead of counting as true.
    if (!r.Byte(b) || b > 1) return std::nullopt;
    v = b == 1;
  }
  // Bytes left over after the end marker also make the file invalid.
  if (!r.Byte(type) || type != kMessageEnd || !r.AtEnd()) return std::nullopt;
  // Filled by position, so SavedData must take its flags in the order of kMembers.
  return SavedData{values[0], values[1], values[2]};
}

}  // namespace kudak
