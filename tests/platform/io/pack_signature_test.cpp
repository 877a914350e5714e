// Signed packs and the signed pack list: what a changed byte, another key,
// a missing signature and a rotated key do to opening a pack.
#include "platform/pack/pack_signature.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "local_server.h"
#include "pack_writer.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"
#include "platform/pack/pack.h"
#include "support/test_signer.h"
#include "support/test_world.h"

namespace kudak {
namespace {

using kudak::testing::TempDir;

Files::Bytes Text(std::string_view s) { return Files::Bytes(s.begin(), s.end()); }

// A key of its own, made as the build makes its own.
PackSigner NewSigner(const TempDir& dir, const std::string& name) {
  const std::string pem = dir / (name + ".pem");
  // Needs the openssl command on the path. The checks here are EXPECT because ASSERT cannot be
  // used in a function that returns a value.
  EXPECT_EQ(std::system(("openssl genpkey -algorithm ed25519 -out " + pem + " 2>/dev/null").c_str()), 0);
  std::string error;
  auto signer = PackSigner::FromPemFile(pem, &error);
  EXPECT_TRUE(signer) << error;
  // After a failure the caller gets a default-made signer instead of reading an empty optional;
  // the test has already been marked as failed.
  return signer.value_or(PackSigner());
}

// Writes a pack with one empty scene to a temporary folder and hands back its bytes, read before
// the folder goes. A null signer leaves the pack without a signature.
Files::Bytes SignedPack(const std::string& name, const PackSigner* signer) {
  TempDir dir;
  packtool::PackWriter w(name);
  w.SetSigner(signer);
  std::string error;
  EXPECT_TRUE(w.Add("scenes/" + name + ".scene", Text(R"({"objects": []})"), &error)) << error;
  EXPECT_TRUE(w.Write(dir / "out.pack", &error)) << error;
  return Files::Read(dir / "out.pack").value_or(Files::Bytes());
}

TEST(PackSignature, APackWithoutOneIsRefusedAsDamagedWithALineThatSaysSo) {
  World world;
  LogCapture log;
  // The signed pack goes first, as proof that this content opens in this world. The second has a
  // name of its own, so a clash of names cannot be what refuses it.
  EXPECT_TRUE(world.System<Packs>().OpenBytes(SignedPack("signed", &test::TestSigner())));
  EXPECT_FALSE(world.System<Packs>().OpenBytes(SignedPack("unsigned", nullptr)));
  EXPECT_EQ(world.System<Packs>().lastErrorKind(), PackError::Damaged);
  EXPECT_TRUE(log.Contains("it is not signed (no pack.sig); only signed packs are opened"));
}

TEST(PackSignature, AStoredPackIsCheckedAgainAtEveryOpening) {
  TempDir dir;
  World world;
  auto& packs = world.System<Packs>();
  ASSERT_TRUE(Files::WriteAtomic(dir / "a.pack", SignedPack("a", &test::TestSigner())));
  PackHandle a = packs.OpenFile(dir / "a.pack");
  ASSERT_TRUE(a);
  // The replacements below carry the same pack name, "a". Were this one still loaded, they could
  // be refused for the name and not for their signature.
  a.Unload();
  // Stored before packs were signed, or signed by someone else.
  TempDir keys;
  const PackSigner other = NewSigner(keys, "other");
  ASSERT_TRUE(Files::WriteAtomic(dir / "a.pack", SignedPack("a", nullptr)));
  EXPECT_FALSE(packs.OpenFile(dir / "a.pack"));
  ASSERT_TRUE(Files::WriteAtomic(dir / "a.pack", SignedPack("a", &other)));
  EXPECT_FALSE(packs.OpenFile(dir / "a.pack"));
  EXPECT_NE(packs.lastError().find("a key this game does not trust"), std::string::npos) << packs.lastError();
}

// A signed list of one pack, whose manifest hash is just 64 letters; no pack file stands behind
// it. A `nextKey` passed in is the key the list introduces.
std::string ListText(const PackSigner& signer, std::string nextKey = "") {
  PackList list;
  list.packs.push_back({"4_Colors.pack", std::string(64, 'a')});
  list.nextKey = std::move(nextKey);
  return WritePackList(list, signer);
}

TEST(PackList, ReadsBackWhatWasSigned) {
  std::string error;
  auto list = ParsePackList(ListText(test::TestSigner()), PackKeys::Builtin(), &error);
  ASSERT_TRUE(list) << error;
  ASSERT_NE(list->Find("4_Colors.pack"), nullptr);
  EXPECT_EQ(list->Find("4_Colors.pack")->manifestSha256, std::string(64, 'a'));
  EXPECT_EQ(list->Find("7_Alphabet.pack"), nullptr);
}

// One way to spoil a list. `make` is a plain function pointer, so its lambda can capture nothing;
// it runs inside the test, not when the table is set up. `what` becomes part of the test's name
// and so holds letters only.
struct ListDamage {
  const char* what;
  std::string (*make)();
  const char* says;
};

// Changes one hex digit `from` places after `marker` into another one.
std::string Changed(std::string text, std::string_view marker, size_t from) {
  // The marker must occur in the text: the result of find is used unchecked. `from` counts from
  // zero, so 3 is the fourth digit after the marker.
  char& c = text[text.find(marker) + marker.size() + from];
  // The result always differs from the old digit and is still hex, so the text stays well formed
  // and the refusal comes from the key or signature check.
  c = c == '0' ? '1' : '0';
  return text;
}

// The body's marker has escaped quotes because the signed body is itself a string inside the
// envelope; "signature" and "key" stand in the envelope, with plain quotes.
const ListDamage kListDamage[] = {
    {"ABodyByte", [] { return Changed(ListText(test::TestSigner()), "\\\"manifest\\\": \\\"", 3); },
     "its signature does not match what it signs"},
    {"ASignatureByte", [] { return Changed(ListText(test::TestSigner()), "\"signature\": \"", 7); },
     "its signature does not match what it signs"},
    {"AKeyByte", [] { return Changed(ListText(test::TestSigner()), "\"key\": \"", 1); },
     "a key this game does not trust"},
    {"AnotherKey",
     [] {
       TempDir dir;
       return ListText(NewSigner(dir, "other"));
     },
     "a key this game does not trust"},
    {"NoEnvelope", [] { return std::string(R"({"packs": []})"); }, "is not {\"signed\""},
};

class PackListDamage : public ::testing::TestWithParam<ListDamage> {};

TEST_P(PackListDamage, IsRefused) {
  std::string error;
  EXPECT_FALSE(ParsePackList(GetParam().make(), PackKeys::Builtin(), &error));
  // The reason is checked too, since a list refused for some other fault would pass the line
  // above.
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Lists, PackListDamage, ::testing::ValuesIn(kListDamage),
                         [](const auto& p) { return std::string(p.param.what); });

// The next key is trusted once a list signed by a trusted key names it,
// and stays trusted in later runs, so packs stored since open offline.
TEST(PackKeyRotation, TheNextKeyATrustedListNamesIsTrustedFromThenOn) {
  TempDir keys, data;
  const PackSigner next = NewSigner(keys, "next"), stranger = NewSigner(keys, "stranger");
  // This file stays the same throughout, so only the set of trusted keys can change whether it
  // opens.
  ASSERT_TRUE(Files::WriteAtomic(data / "next.pack", SignedPack("next", &next)));
  {
    // The world ends with this block, before another one starts on the same data folder, as in a
    // later run of the game.
    World world(WorldConfig{.dataDir = data.path()});
    auto& packs = world.System<Packs>();
    EXPECT_FALSE(packs.OpenFile(data / "next.pack"));
    // A list nobody trusts cannot bring a key of its own.
    EXPECT_FALSE(packs.AcceptList(ListText(stranger, stranger.publicKey()), "stranger's list"));
    EXPECT_FALSE(packs.keys().Trusts(stranger.publicKey()));
    ASSERT_TRUE(packs.AcceptList(ListText(test::TestSigner(), next.publicKey()), "list"));
    EXPECT_TRUE(packs.OpenFile(data / "next.pack"));
    // The new key counts for lists as well as for packs.
    EXPECT_TRUE(packs.AcceptList(ListText(next), "list signed with the next key"));
  }
  // This world is given no list: its trust in the next key can come only from what the first one
  // left in the data folder.
  World later(WorldConfig{.dataDir = data.path()});
  EXPECT_TRUE(later.System<Packs>().OpenFile(data / "next.pack"));
  EXPECT_FALSE(later.System<Packs>().keys().Trusts(stranger.publicKey()));
}

}  // namespace
}  // namespace kudak
