/*
 * Builds small packs in memory and checks how they are opened, refused, installed and hashed while
 * they stream in. Sound packs come from the pack writer through BuildPack; RawZip and WithManifest
 * write the archives it would refuse, signed as a rule, so that a refusal has the cause the test
 * means. The bytes then go to Packs through OpenBytes, OpenFile or Install, and the outcome is
 * read from the handle, lastError, lastErrorKind and the log. Tables of cases hold functions, so a
 * pack is built only when its test runs. A loaded pack keeps its name taken, which is why tests
 * unload before they open the same name again.
 */
#include "platform/pack/pack.h"
#include "platform/io/pack_stream.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "local_server.h"
#include "support/few_descriptors.h"
#include "pack_writer.h"
#include "platform/scene/asset_library.h"
#include "platform/io/detail/sha256.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/io/settings.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/world.h"
#include "support/test_signer.h"
#include "support/test_world.h"
#include "support/wav.h"

namespace kudak {
namespace {

using testing::TempDir;

// A picture's head without a picture: 16 fixed bytes, then width and height in four bytes each,
// highest byte first, then zeros up to 45 bytes. Png(3, 5) has its 3 in byte 19 and its 5 in byte
// 23. Other tests count on the size of 45.
Files::Bytes Png(uint32_t w, uint32_t h) {
  Files::Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  b.resize(45, 0);
  return b;
}

Files::Bytes Text(std::string_view s) { return Files::Bytes(s.begin(), s.end()); }

// One object whose sprite is named by its path inside the pack, so loading the scene also reads
// the picture from there. Its braces and brackets nest five deep, which the SceneDepth limit case
// relies on.
const char* kScene = R"({"objects": [{"name": "Board", "components": [
    {"type": "SpriteRenderer", "sprite": "pictures/red.png"}]}]})";

// The files of a small valid pack.
std::vector<std::pair<std::string, Files::Bytes>> ColorsFiles() {
  // The order matters: tests reach the scene, the picture and the text as index 0, 1 and 2, both
  // here and in the assets that ManifestOf makes from this list.
  return {{"scenes/4_Colors.scene", Text(kScene)}, {"pictures/red.png", Png(3, 5)}, {"voices/red.txt", Text("قرمز")}};
}

// Packs the files with the pack writer, signed with the test key, and reads the result back before
// the temporary folder is removed. The writer makes the manifest itself, so it agrees with the
// files; use Edited for one that does not.
Files::Bytes BuildPack(const std::string& name, const std::vector<std::pair<std::string, Files::Bytes>>& files) {
  TempDir dir;
  packtool::PackWriter w(name);
  w.SetSigner(&test::TestSigner());
  std::string error;
  for (auto& [path, data] : files) EXPECT_TRUE(w.Add(path, data, &error)) << error;
  EXPECT_TRUE(w.Write(dir / "out.pack", &error)) << error;
  return Files::Read(dir / "out.pack").value_or(Files::Bytes());
}

// A zip written entry by entry, for archives the pack writer would refuse;
// its pack.json is signed unless `signedManifest` is false or it holds a
// pack.sig of its own.
Files::Bytes RawZip(std::vector<std::pair<std::string, Files::Bytes>> entries, bool signedManifest = true) {
  // `entries` is the function's own copy, so signing it leaves the caller's list alone.
  if (signedManifest) test::SignEntries(entries);
  TempDir dir;
  std::string path = dir / "raw.zip";
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  for (auto& [name, data] : entries) {
    // With a last argument of 0 libzip neither copies nor frees the buffer and reads it only in
    // zip_close, so `entries` must stay unchanged until then.
    zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
    EXPECT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << name << ": " << zip_strerror(z);
  }
  // The archive is written here, not by the calls that add entries, so the file can be read only
  // after this.
  EXPECT_EQ(zip_close(z), 0);
  return Files::Read(path).value_or(Files::Bytes());
}

PackManifest ManifestOf(const std::string& name, const std::vector<std::pair<std::string, Files::Bytes>>& files) {
  PackManifest m;
  m.name = name;
  for (auto& [path, data] : files) {
    m.assets.push_back({path, static_cast<int64_t>(data.size()), detail::Sha256Hex(data.data(), data.size())});
    if (path.ends_with(".scene")) m.scenes.push_back(path);
  }
  return m;
}

class PackTest : public ::testing::Test {
 protected:
  // Must stay above `packs`, which is a reference taken from it while the fixture is set up.
  test::TestWorld world;
  Packs& packs = world.System<Packs>();
  TempDir dir;
};

// Runs each test both ways: true writes the bytes to a file and opens that, false opens them from
// memory. The file's path is fixed, so a second Open in one test replaces the first file.
class PackOpen : public PackTest, public ::testing::WithParamInterface<bool> {
 protected:
  PackHandle Open(const Files::Bytes& bytes) {
    if (!GetParam()) return packs.OpenBytes(bytes);
    Files::WriteAtomic(dir / "colors.pack", bytes);
    return packs.OpenFile(dir / "colors.pack");
  }
};

TEST_P(PackOpen, ListsScenesFindsThemByNameAndPathServesAssetsAndUnloads) {
  PackHandle pack = Open(BuildPack("colors", ColorsFiles()));
  ASSERT_TRUE(pack) << packs.lastError();
  EXPECT_EQ(pack.name(), "colors");
  EXPECT_EQ(pack.ScenePaths(), std::vector<std::string>{"scenes/4_Colors.scene"});
  EXPECT_EQ(packs.Find("colors"), pack);
  EXPECT_TRUE(world.System<SceneManager>().Exists("4_Colors"));
  EXPECT_TRUE(world.System<SceneManager>().Exists("scenes/4_Colors.scene"));
  // Names are matched with their case.
  EXPECT_FALSE(world.System<SceneManager>().Exists("4_colors"));
  EXPECT_EQ(pack.assets()->Read("voices/red.txt"), Text("قرمز"));
  EXPECT_FALSE(pack.assets()->Read("voices/blue.txt"));

  ASSERT_TRUE(world.System<SceneManager>().LoadSceneNow("4_Colors"));
  Object* board = world.FindPath("/Board");
  ASSERT_TRUE(board);
  // A bare pointer kept past Unload below. It stays usable because the board in the scene still
  // holds the sprite.
  const SpriteAsset* sprite = board->GetComponent<SpriteRenderer>()->sprite.get();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width, 3);
  EXPECT_EQ(sprite->height, 5);
  EXPECT_FALSE(sprite->missing);

  pack.Unload();
  EXPECT_FALSE(pack.isLoaded());
  EXPECT_FALSE(pack.assets());
  EXPECT_TRUE(pack.ScenePaths().empty());
  EXPECT_FALSE(world.System<SceneManager>().Exists("4_Colors"));
  EXPECT_TRUE(packs.Loaded().empty());
  // What was made from the pack stays, and its pictures stay readable.
  ASSERT_TRUE(world.FindPath("/Board"));
  // Read through the sprite's own source, since the pack's handle no longer gives any assets.
  EXPECT_EQ(sprite->source->Read("pictures/red.png"), Png(3, 5));

  // Unloading has freed the name, so the same pack opens again. It gets a new handle; the old one
  // does not come back to life.
  PackHandle again = Open(BuildPack("colors", ColorsFiles()));
  EXPECT_TRUE(again);
  EXPECT_NE(again, pack);
}

// A clip's length is the header's and the entry's size: loading one reads
// its head alone, from a pack whether its entry is compressed or not.
TEST_P(PackOpen, AHeaderIsReadAloneAndTheSizeIsTheWholeEntrys) {
  const Files::Bytes wav = test::WavBytes(2.5);
  auto files = ColorsFiles();
  files.push_back({"voices/red.wav", wav});
  PackHandle pack = Open(BuildPack("colors", files));
  ASSERT_TRUE(pack) << packs.lastError();
  uint64_t size = 0;
  // ReadHead returns at most the number of bytes asked for and puts the full size of the entry in
  // `size`: here 12 bytes, but the size of the whole clip.
  EXPECT_EQ(pack.assets()->ReadHead("voices/red.wav", 12, size), Files::Bytes(wav.begin(), wav.begin() + 12));
  EXPECT_EQ(size, wav.size());
  EXPECT_EQ(pack.assets()->ReadHead("voices/red.wav", 1 << 20, size), wav) << "a short entry is read whole";
  EXPECT_FALSE(pack.assets()->ReadHead("voices/blue.wav", 12, size));
  AssetCache cache;
  AudioClip clip = LoadAsset<AudioClipAsset>(cache, pack.assets(), "voices/red.wav");
  ASSERT_TRUE(clip);
  // The length comes out as the 2.5 seconds the clip was made with, though the loader works from
  // the head and the entry's size.
  EXPECT_FLOAT_EQ(clip->length, 2.5f);
}

INSTANTIATE_TEST_SUITE_P(FromFileAndFromBytes, PackOpen, ::testing::Values(true, false),
                         [](const auto& p) { return std::string(p.param ? "FromFile" : "FromBytes"); });

TEST_F(PackTest, OpeningAPackOfALoadedNameIsAnErrorAndTheFirstStays) {
  PackHandle first = packs.OpenBytes(BuildPack("colors", ColorsFiles()));
  ASSERT_TRUE(first);
  LogCapture log;
  // The second copy has the same content, so nothing but the name can be the reason. The kind is
  // AlreadyLoaded and not Damaged, which tells a caller that the file itself is sound.
  PackHandle second = packs.OpenBytes(BuildPack("colors", ColorsFiles()), "the second copy");
  EXPECT_FALSE(second);
  EXPECT_TRUE(log.Contains("pack the second copy not loaded: a pack named 'colors' is already loaded"));
  EXPECT_EQ(packs.lastErrorKind(), PackError::AlreadyLoaded);
  EXPECT_TRUE(first.isLoaded());
  EXPECT_EQ(packs.Loaded().size(), 1u);
  EXPECT_TRUE(world.System<SceneManager>().Exists("4_Colors"));
}

// Each is proven damage (PackError::Damaged).
struct BadPack {
  // `name` becomes part of the test's name, and `fragment` has to occur in lastError, so a pack
  // refused for another reason fails its case.
  const char* name;
  std::function<Files::Bytes()> bytes;
  const char* fragment;
};

// Puts the given manifest in front of the files, and RawZip signs it. The manifest may say false
// things about the files and its signature still holds, so the refusal comes from comparing the
// two.
Files::Bytes WithManifest(const PackManifest& m, std::vector<std::pair<std::string, Files::Bytes>> files) {
  files.insert(files.begin(), {"pack.json", Text(WritePackManifest(m))});
  return RawZip(files);
}

// The small valid pack with one more file. When `listed` is true the manifest names the file with
// its true size and hash, so only its path can be at fault; otherwise the entry is unknown to the
// manifest.
Files::Bytes ValidPlus(const std::string& path, Files::Bytes data, bool listed) {
  auto files = ColorsFiles();
  PackManifest m = ManifestOf("colors", files);
  // Has to come before the move below, which empties `data`.
  if (listed) m.assets.push_back({path, static_cast<int64_t>(data.size()), detail::Sha256Hex(data.data(), data.size())});
  files.emplace_back(path, std::move(data));
  return WithManifest(m, files);
}

// The manifest is first made true to the files, then changed, then signed. An edit such as size -=
// 1 is therefore the only thing wrong with the pack.
Files::Bytes Edited(const std::function<void(PackManifest&)>& edit) {
  auto files = ColorsFiles();
  PackManifest m = ManifestOf("colors", files);
  edit(m);
  return WithManifest(m, files);
}

// The rows with a bad path are not listed in the manifest either, yet the expected line is the one
// about the path. LargerThanDeclared takes the picture, asset 1, and declares 44 bytes for its 45.
// DamagedManifest holds JSON that breaks off after a key.
const BadPack kBadPacks[] = {
    {"DotDotPath", [] { return ValidPlus("../evil.png", Png(1, 1), false); }, "'..' segment"},
    {"AbsolutePath", [] { return ValidPlus("/etc/evil.png", Png(1, 1), false); }, "an absolute path"},
    {"UnlistedEntry", [] { return ValidPlus("pictures/extra.png", Png(1, 1), false); }, "is not listed in pack.json"},
    {"Code", [] { return ValidPlus("lib/game.so", Text("\x7f" "ELF"), true); }, "not pack data"},
    {"LargerThanDeclared", [] { return Edited([](PackManifest& m) { m.assets[1].size -= 1; }); }, "pack.json says"},
    {"HashMismatch",
     [] { return Edited([](PackManifest& m) { m.assets[0].sha256 = std::string(64, 'a'); }); },
     "does not match its sha256"},
    {"MissingAsset",
     [] {
       return Edited([](PackManifest& m) { m.assets.push_back({"pictures/gone.png", 45, std::string(64, '0')}); });
     },
     "'pictures/gone.png' listed in pack.json is missing"},
    {"SceneNotAnAsset",
     [] { return Edited([](PackManifest& m) { m.scenes.push_back("scenes/5_Clocks.scene"); }); },
     "is not a listed .scene asset"},
    {"FormatVersion", [] { return Edited([](PackManifest& m) { m.formatVersion = 2; }); }, "format version 2"},
    {"NoManifest", [] { return RawZip(ColorsFiles()); }, "no pack.json"},
    {"DamagedManifest", [] { return RawZip({{"pack.json", Text("{\"name\": ")}}); }, "not a JSON object"},
    {"NotAZip", [] { return Text("this is not an archive"); }, "not a readable zip archive"},
    {"Truncated",
     [] {
       // A zip keeps its directory at the end, so half of the file has lost it and cannot be
       // opened as an archive at all.
       Files::Bytes b = BuildPack("colors", ColorsFiles());
       b.resize(b.size() / 2);
       return b;
     },
     "not a readable zip archive"},
};

class PackRejected : public PackTest, public ::testing::WithParamInterface<BadPack> {};

TEST_P(PackRejected, WithOneLogLineAndNothingLoaded) {
  LogCapture log;
  PackHandle pack = packs.OpenBytes(GetParam().bytes(), "test.pack");
  EXPECT_FALSE(pack);
  EXPECT_NE(packs.lastError().find(GetParam().fragment), std::string::npos) << packs.lastError();
  // Exactly one line, so a failure is neither silent nor told twice.
  EXPECT_EQ(log.Count("pack test.pack not loaded: "), 1u);
  EXPECT_EQ(packs.lastErrorKind(), PackError::Damaged) << packs.lastError();
  EXPECT_TRUE(packs.Loaded().empty());
  // Nothing of a refused pack may stay behind, not even the names of its scenes.
  EXPECT_FALSE(world.System<SceneManager>().Exists("4_Colors"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PackRejected, ::testing::ValuesIn(kBadPacks),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PackTest, AnEntryOverTheSizeLimitIsRefused) {
  world.System<Settings>().packs.maxEntryBytes = 40;  // the picture is 45 bytes
  // The limit belongs to this world's settings and the writer does not know it, so the pack is
  // built without trouble. The scene is over 40 bytes as well, so the expected line also fixes
  // which entry is reported.
  EXPECT_FALSE(packs.OpenBytes(BuildPack("colors", ColorsFiles())));
  EXPECT_NE(packs.lastError().find("'pictures/red.png' is larger than the limit of 40 bytes"), std::string::npos)
      << packs.lastError();
  EXPECT_EQ(packs.lastErrorKind(), PackError::Damaged);
}

// Each limit of the settings: a pack exactly at it opens, one unit over it
// is refused as damaged with a line that names the limit.
struct LimitCase {
  // How a case is used: `pack` builds the bytes, `measure` gives the number N at which they just
  // fit, `set` writes N and then N - 1 into the settings, and `setting` is the name the refusal
  // has to mention.
  const char* name;
  std::function<Files::Bytes()> pack;
  // The pack's own measure of what the limit bounds.
  std::function<int64_t(const Files::Bytes&)> measure;
  std::function<void(PackLimits&, int64_t)> set;
  const char* setting;
};
// GoogleTest finds this by its name and uses it to print the parameter; without it a failure would
// show the struct's raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

// A pack with a deflated text of `bytes` bytes, nearly all one letter.
Files::Bytes WithLongText(size_t bytes) {
  auto files = ColorsFiles();
  files.push_back({"voices/long.txt", Files::Bytes(bytes, 'a')});
  return BuildPack("colors", files);
}

// The size of the largest of the three files. The pack itself is not looked at, as its content is
// fixed; the parameter is there to fit `measure`.
int64_t Largest(const Files::Bytes&) {
  int64_t n = 0;
  for (auto& [path, data] : ColorsFiles()) n = std::max<int64_t>(n, static_cast<int64_t>(data.size()));
  return n;
}

// Uncompressed over compressed size of the long text, rounded up.
int64_t RatioOfLongText(const Files::Bytes& pack) {
  zip_error_t e;
  zip_error_init(&e);
  // Reads the archive straight from memory. The buffer is neither copied nor freed by libzip, so
  // `pack` has to outlive `z`.
  zip_source_t* src = zip_source_buffer_create(pack.data(), pack.size(), 0, &e);
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &e);
  zip_stat_t st;
  zip_stat_init(&st);
  EXPECT_EQ(zip_stat(z, "voices/long.txt", 0, &st), 0);
  // Closes without writing and also releases the source, which the archive took over when it was
  // opened.
  zip_discard(z);
  zip_error_fini(&e);
  // Rounding up gives the smallest whole limit the pack still meets. A ratio of 2.5 becomes 3: a
  // limit of 3 lets it pass, and one less, 2, is below the true ratio.
  return static_cast<int64_t>((st.size + st.comp_size - 1) / st.comp_size);
}

// The measures for Entries, EntryBytes and PackBytes count only the three files. The pack has to
// open at exactly that number, so pack.json and pack.sig must not count toward these limits.
// ManifestBytes uses WithManifest so that the pack.json in the archive is the very text that is
// measured.
const LimitCase kLimits[] = {
    {"Entries", [] { return BuildPack("colors", ColorsFiles()); },
     [](const Files::Bytes&) { return static_cast<int64_t>(ColorsFiles().size()); },
     [](PackLimits& l, int64_t v) { l.maxEntries = static_cast<int>(v); }, "packs.maxEntries"},
    {"EntryBytes", [] { return BuildPack("colors", ColorsFiles()); }, Largest,
     [](PackLimits& l, int64_t v) { l.maxEntryBytes = v; }, "packs.maxEntryBytes"},
    {"PackBytes", [] { return BuildPack("colors", ColorsFiles()); },
     [](const Files::Bytes&) {
       int64_t n = 0;
       for (auto& [path, data] : ColorsFiles()) n += static_cast<int64_t>(data.size());
       return n;
     },
     [](PackLimits& l, int64_t v) { l.maxPackBytes = v; }, "packs.maxPackBytes"},
    {"ManifestBytes",
     [] { return WithManifest(ManifestOf("colors", ColorsFiles()), ColorsFiles()); },
     [](const Files::Bytes&) { return static_cast<int64_t>(WritePackManifest(ManifestOf("colors", ColorsFiles())).size()); },
     [](PackLimits& l, int64_t v) { l.maxManifestBytes = v; }, "packs.maxManifestBytes"},
    {"SceneBytes", [] { return BuildPack("colors", ColorsFiles()); },
     [](const Files::Bytes&) { return static_cast<int64_t>(std::string_view(kScene).size()); },
     [](PackLimits& l, int64_t v) { l.scene.maxBytes = v; }, "packs.maxSceneBytes"},
    // {"objects": [{"components": [{...}]}]}
    {"SceneDepth", [] { return BuildPack("colors", ColorsFiles()); }, [](const Files::Bytes&) { return int64_t{5}; },
     [](PackLimits& l, int64_t v) { l.scene.maxDepth = static_cast<int>(v); }, "packs.maxSceneDepth"},
    {"CompressionRatio", [] { return WithLongText(size_t{2} << 20); }, RatioOfLongText,
     [](PackLimits& l, int64_t v) { l.maxCompressionRatio = static_cast<int>(v); }, "packs.maxCompressionRatio"},
};

class PackLimit : public PackTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(PackLimit, AtTheLimitOpensAndOverItIsRefusedNamingIt) {
  const LimitCase& c = GetParam();
  // Built once, so the bytes that are measured are the ones opened both times.
  const Files::Bytes bytes = c.pack();
  const int64_t at = c.measure(bytes);
  // A reference into the live settings: the second value applies to the next opening without a new
  // world.
  PackLimits& limits = world.System<Settings>().packs;
  c.set(limits, at);
  PackHandle pack = packs.OpenBytes(bytes, "test.pack");
  ASSERT_TRUE(pack) << packs.lastError();
  // Frees the name; otherwise the second opening could fail as AlreadyLoaded and not because of
  // the limit.
  pack.Unload();

  // One unit less. For Entries the pack opens at 3 and is refused at 2, with "limit of 2" in the
  // log.
  c.set(limits, at - 1);
  // Starts only now, so the count below covers the refusal and not the opening that worked.
  LogCapture log;
  EXPECT_FALSE(packs.OpenBytes(bytes, "test.pack"));
  EXPECT_EQ(packs.lastErrorKind(), PackError::Damaged) << packs.lastError();
  EXPECT_EQ(log.Count("pack test.pack not loaded: "), 1u);
  EXPECT_TRUE(log.Contains("limit of " + std::to_string(at - 1))) << packs.lastError();
  EXPECT_TRUE(log.Contains(c.setting)) << packs.lastError();
  EXPECT_TRUE(packs.Loaded().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PackLimit, ::testing::ValuesIn(kLimits),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PackTest, ASmallPackHoldingAHugeSceneIsRefusedBeforeItIsUnpacked) {
  // Deflate packs a repetitive scene a thousand to one: the download is
  // small, the scene is not.
  std::string scene = R"({"objects": [)";
  // Each copy brings its own trailing comma, and the "Last" object added after the loop has none,
  // so the scene is valid JSON and only its size speaks against it.
  const std::string one = R"({"name": "Board", "position": [0, 0]},)";
  while (scene.size() < (size_t{12} << 20)) scene += one;
  scene += R"({"name": "Last"}]})";
  auto files = ColorsFiles();
  files[0].second = Text(scene);
  const Files::Bytes bytes = BuildPack("colors", files);
  // The scene is over 12 MiB but the pack under 1 MiB, so the pack's own size cannot give the
  // scene away.
  ASSERT_LT(bytes.size(), size_t{1} << 20);
  EXPECT_FALSE(packs.OpenBytes(bytes, "small.pack"));
  EXPECT_EQ(packs.lastErrorKind(), PackError::Damaged);
  EXPECT_NE(packs.lastError().find("packs.maxSceneBytes"), std::string::npos) << packs.lastError();
}

TEST_F(PackTest, ADeeplyNestedSceneIsRefusedAsItIsRead) {
  auto files = ColorsFiles();
  // The brackets are closed again, so the text is balanced and only its depth is wrong. A reader
  // that went one call deeper for each bracket, with no limit, could run out of stack on 100000 of
  // them.
  files[0].second = Text(R"({"objects": [{"name": "A", "tag": )" + std::string(100000, '[') +
                         std::string(100000, ']') + "}]}");
  EXPECT_FALSE(packs.OpenBytes(BuildPack("colors", files), "deep.pack"));
  EXPECT_EQ(packs.lastErrorKind(), PackError::Damaged);
  EXPECT_NE(packs.lastError().find("'scenes/4_Colors.scene' nests deeper than the limit of 64 levels"),
            std::string::npos)
      << packs.lastError();
}

// Installing a download: only a checked pack takes the stored name.
class PackInstall : public PackTest {
 protected:
  // `temp` is made from `target`, and members are set up in the order they are declared, so this
  // one has to stay first.
  std::string target = dir / "packs/4_Colors";
  std::string temp = Packs::DownloadName(target);
  // Stands in for a finished download: the bytes lie under the temporary name and nothing has
  // checked them yet. A failed ASSERT leaves only this function, not the test that called it.
  void Downloaded(const Files::Bytes& bytes) {
    ASSERT_TRUE(Files::MakeDirectories(dir / "packs"));
    ASSERT_TRUE(Files::WriteAtomic(temp, bytes));
  }
};

TEST_F(PackInstall, ASoundDownloadTakesTheNameAndLoadsFromThere) {
  const Files::Bytes bytes = BuildPack("colors", ColorsFiles());
  Downloaded(bytes);
  LogCapture log;
  PackHandle pack = packs.Install(temp, target);
  ASSERT_TRUE(pack) << packs.lastError();
  EXPECT_EQ(Files::Read(target), bytes);
  EXPECT_FALSE(Files::Exists(temp));
  EXPECT_EQ(Files::List(dir / "packs"), std::vector<std::string>{"4_Colors"});
  // The pack is loaded from its final name and not from the temporary one, which no longer exists.
  EXPECT_TRUE(log.Contains("loaded from " + target));
  EXPECT_EQ(pack.assets()->Read("voices/red.txt"), Text("قرمز"));
}

struct FailedInstall {
  // A download that must not take the stored name, and the kind of error Install has to leave for
  // it.
  const char* name;
  std::function<Files::Bytes()> bytes;
  PackError kind;
};
void PrintTo(const FailedInstall& c, std::ostream* os) { *os << c.name; }

class PackInstallRefused : public PackInstall, public ::testing::WithParamInterface<FailedInstall> {};

TEST_P(PackInstallRefused, RemovesTheDownloadAndLeavesTheStoredNameAsItWas) {
  Downloaded(GetParam().bytes());
  ASSERT_TRUE(Files::WriteAtomic(dir / "packs/keep", std::string_view("x")));  // the folder's other files stay
  PackHandle pack = packs.Install(temp, target);
  EXPECT_FALSE(pack);
  EXPECT_EQ(packs.lastErrorKind(), GetParam().kind) << packs.lastError();
  // Only the other file is left, so the download is gone and nothing has appeared under the stored
  // name. The case where a pack is already stored there has a test of its own below.
  EXPECT_EQ(Files::List(dir / "packs"), std::vector<std::string>{"keep"});
  EXPECT_TRUE(packs.Loaded().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackInstallRefused,
    ::testing::Values(FailedInstall{"HashMismatch",
                                    [] { return Edited([](PackManifest& m) { m.assets[0].sha256 = std::string(64, 'a'); }); },
                                    PackError::Damaged},
                      FailedInstall{"NotAZip", [] { return Text("<html>503</html>"); }, PackError::Damaged},
                      FailedInstall{"OverALimit",
                                    [] {
                                      auto files = ColorsFiles();
                                      // 80 MiB of one letter. The limits stay at their defaults,
                                      // and only the kind of error is checked, not which limit
                                      // spoke.
                                      files.push_back({"voices/long.txt", Files::Bytes(size_t{80} << 20, 'a')});
                                      return BuildPack("colors", files);
                                    },
                                    PackError::Damaged}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PackInstall, ADamagedDownloadLeavesTheStoredPackThere) {
  const Files::Bytes stored = BuildPack("colors", ColorsFiles());
  Downloaded(Text("not a pack"));
  // A pack from an earlier download holds the name. The failed one must leave it byte for byte as
  // it was, so there is still something to open.
  ASSERT_TRUE(Files::WriteAtomic(target, stored));
  EXPECT_FALSE(packs.Install(temp, target));
  EXPECT_EQ(Files::Read(target), stored);
  EXPECT_FALSE(Files::Exists(temp));
}

TEST_F(PackInstall, ASoundPackOfALoadedNameIsPutInPlaceAndReportedAsLoaded) {
  PackHandle first = packs.OpenBytes(BuildPack("colors", ColorsFiles()));
  ASSERT_TRUE(first);
  const Files::Bytes bytes = BuildPack("colors", ColorsFiles());
  Downloaded(bytes);
  // The handle is empty although the file was installed: the download is sound, and only loading
  // it is refused. A caller has to look at lastErrorKind to tell this from a damaged download,
  // where the stored name is left alone.
  EXPECT_FALSE(packs.Install(temp, target));
  EXPECT_EQ(packs.lastErrorKind(), PackError::AlreadyLoaded);
  EXPECT_EQ(Files::Read(target), bytes);
  EXPECT_FALSE(Files::Exists(temp));
}

TEST_F(PackInstall, StaleDownloadsBesideATargetGoAndNothingElse) {
  ASSERT_TRUE(Files::MakeDirectories(dir / "packs"));
  // Of these seven, three are leftovers of this target: its .tmp, .tmp.part and .part. The target
  // itself, the .old and .tmp.bak files and the other pack's .tmp have to stay, so the match is on
  // exact names and not on a shared beginning.
  for (const char* name : {"4_Colors", "4_Colors.tmp", "4_Colors.tmp.part", "4_Colors.part", "4_Colors.old",
                           "5_Clocks.tmp", "4_Colors.tmp.bak"})
    ASSERT_TRUE(Files::WriteAtomic(dir / (std::string("packs/") + name), std::string_view("x")));
  LogCapture log;
  Packs::RemoveStaleDownloads(target);
  EXPECT_EQ(Files::List(dir / "packs"),
            (std::vector<std::string>{"4_Colors", "4_Colors.old", "4_Colors.tmp.bak", "5_Clocks.tmp"}));
  EXPECT_EQ(log.Count("left by an unfinished download"), 3u);
}

// A pack opens only scenes of its own: a scene with the path or the name of
// one of the app's own scenes would open the app's scene instead (the
// scene manager finds those first), such as the parents' area behind its
// gate. Refused on every way in, the download removed.
struct OwnScenes {
  // One scene path or more to add to the pack. "scenes/Parents.scene" equals the path of the app's
  // scene, while "other/Parents.scene" shares only its name.
  const char* name;
  std::vector<std::string> scenes;
};
void PrintTo(const OwnScenes& c, std::ostream* os) { *os << c.name; }

class PackNamingAnAppScene : public ::testing::TestWithParam<OwnScenes> {
 protected:
  TempDir assets, dir;
  // Optional because the app's scene has to be on disk before the world is made. Declared after
  // the folders, so the world is also destroyed before they are removed.
  std::optional<test::TestWorld> world;
  void SetUp() override {
    ASSERT_TRUE(Files::MakeDirectories(assets / "scenes"));
    ASSERT_TRUE(Files::WriteAtomic(assets / "scenes/Parents.scene", std::string_view(R"({"objects": []})")));
    world.emplace(WorldConfig{assets.path(), dir.path()});
  }
  Files::Bytes Pack() {
    auto files = ColorsFiles();
    for (const std::string& scene : GetParam().scenes) files.push_back({scene, Text(kScene)});
    return BuildPack("colors", files);
  }
  Packs& packs() { return world->System<Packs>(); }
  // The same checks for each way in. 4_Colors is a harmless scene of the same pack, so its absence
  // shows that the pack was refused as a whole and not just the one scene.
  void ExpectRefused(const PackHandle& pack, const LogCapture& log) {
    EXPECT_FALSE(pack);
    EXPECT_EQ(packs().lastErrorKind(), PackError::Damaged) << packs().lastError();
    EXPECT_TRUE(log.Contains("is one of the app's own scenes")) << packs().lastError();
    EXPECT_TRUE(packs().Loaded().empty());
    EXPECT_FALSE(world->System<SceneManager>().Exists("4_Colors"));
  }
};

TEST_P(PackNamingAnAppScene, IsRefusedFromBytesFromAFileAndAsADownload) {
  const Files::Bytes bytes = Pack();
  LogCapture log;
  ExpectRefused(packs().OpenBytes(bytes), log);
  ASSERT_TRUE(Files::WriteAtomic(dir / "colors.pack", bytes));
  ExpectRefused(packs().OpenFile(dir / "colors.pack"), log);
  const std::string target = dir / "4_Colors";
  // The third way in: the bytes wait under the download's name, and after the refusal neither that
  // name nor the target may exist.
  ASSERT_TRUE(Files::WriteAtomic(Packs::DownloadName(target), bytes));
  ExpectRefused(packs().Install(Packs::DownloadName(target), target), log);
  EXPECT_FALSE(Files::Exists(target));
  EXPECT_FALSE(Files::Exists(Packs::DownloadName(target)));
}

INSTANTIATE_TEST_SUITE_P(Scenes, PackNamingAnAppScene,
                         ::testing::Values(OwnScenes{"ItsPath", {"scenes/Parents.scene"}},
                                           OwnScenes{"ItsName", {"other/Parents.scene"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PackOwnScenes, ASceneOfAnotherLoadedPackIsNoReasonToRefuse) {
  TempDir assets;
  ASSERT_TRUE(Files::MakeDirectories(assets / "scenes"));
  ASSERT_TRUE(Files::WriteAtomic(assets / "scenes/Parents.scene", std::string_view(R"({"objects": []})")));
  test::TestWorld world(WorldConfig{assets.path()});
  Packs& packs = world.System<Packs>();
  ASSERT_TRUE(packs.OpenBytes(BuildPack("colors", ColorsFiles()))) << packs.lastError();
  // The pack's name differs, since the same name would be refused as already loaded; the scene
  // paths are the same in both. The rule against reused scenes covers only those of the app.
  EXPECT_TRUE(packs.OpenBytes(BuildPack("colors too", ColorsFiles()))) << packs.lastError();
}

TEST_F(PackTest, ADamagedFileOnDiskIsDamagedAndASuccessClearsTheKind) {
  Files::Bytes b = BuildPack("colors", ColorsFiles());
  b.resize(b.size() / 2);
  Files::WriteAtomic(dir / "cut.pack", b);
  EXPECT_FALSE(packs.OpenFile(dir / "cut.pack"));
  EXPECT_EQ(packs.lastErrorKind(), PackError::Damaged) << packs.lastError();
  Files::WriteAtomic(dir / "good.pack", BuildPack("colors", ColorsFiles()));
  EXPECT_TRUE(packs.OpenFile(dir / "good.pack"));
  // A success resets both the kind and the text, so after each opening they describe that opening
  // and not an older failure.
  EXPECT_EQ(packs.lastErrorKind(), PackError::None);
  EXPECT_EQ(packs.lastError(), "");
}

// A file checked once is not hashed again while it is the same file; one
// put in its place is, even at the same size.
TEST_F(PackTest, APackReplacedAfterItsCheckIsCheckedAgain) {
  const std::string path = dir / "colors.pack";
  auto files = ColorsFiles();
  const PackManifest manifest = ManifestOf("colors", files);
  // Made with WithManifest and not with the writer, so that the same manifest can be laid over
  // other bytes further down.
  const Files::Bytes good = WithManifest(manifest, files);
  ASSERT_TRUE(Files::WriteAtomic(path, good));
  PackHandle first = packs.OpenFile(path);
  ASSERT_TRUE(first) << packs.lastError();
  first.Unload();
  // The same manifest over a text of the same size but other bytes.
  files[2].second = Text("abcdefgh");
  // The four letters of the old text take two bytes each in UTF-8, 8 in all, as many as
  // "abcdefgh". With equal sizes only the hash can tell the files apart.
  ASSERT_EQ(files[2].second.size(), manifest.assets[2].size);
  ASSERT_TRUE(Files::WriteAtomic(path, WithManifest(manifest, files)));
  EXPECT_FALSE(packs.OpenFile(path));
  EXPECT_EQ(packs.lastErrorKind(), PackError::Damaged) << packs.lastError();
  EXPECT_NE(packs.lastError().find("'voices/red.txt' does not match its sha256"), std::string::npos)
      << packs.lastError();
  // The refusal is not held against the path: once the good file is back, it opens.
  ASSERT_TRUE(Files::WriteAtomic(path, good));
  EXPECT_TRUE(packs.OpenFile(path)) << packs.lastError();
}

// Failures that say nothing against the file: it is whole and opens once
// the trouble has passed.
struct PassingFailure {
  // `present` is false when no file is written at all. `spareDescriptors` is how many files the
  // process may still open during the attempt.
  const char* name;
  int spareDescriptors;  // -1: as many as the process has
  bool present;
  const char* fragment;
};
void PrintTo(const PassingFailure& c, std::ostream* os) { *os << c.name; }

class PackPassingFailure : public PackTest, public ::testing::WithParamInterface<PassingFailure> {};

TEST_P(PackPassingFailure, IsUnreadableAndTheSameFileOpensLater) {
  const PassingFailure& c = GetParam();
  // Large enough that its entries are hashed on several threads, each
  // with a handle (a descriptor) of its own.
  auto files = ColorsFiles();
  for (const char* big : {"pictures/a.png", "pictures/b.png", "pictures/c.png"})
    files.push_back({big, Files::Bytes(size_t{2} << 20, 'p')});
  const std::string path = dir / "colors.pack";
  if (c.present) {
    ASSERT_TRUE(Files::WriteAtomic(path, BuildPack("colors", files)));
  }
  LogCapture log;
  if (c.present) {
    // A whole copy opens before the trouble (which spares the sanitizers'
    // first checks of these types, which need descriptors of their own).
    // A copy: the file itself, once checked, would not be hashed again.
    const std::string copy = dir / "copy.pack";
    ASSERT_TRUE(Files::WriteAtomic(copy, BuildPack("colors", files)));
    PackHandle before = packs.OpenFile(copy);
    ASSERT_TRUE(before) << packs.lastError();
    // Frees the name "colors", which the file under test carries as well.
    before.Unload();
  }
  {
    // Holds the shortage for this block only. Its end gives the descriptors back, and the last
    // opening below depends on that.
    std::optional<test::FewDescriptors> few;
    if (c.spareDescriptors >= 0) {
      // With 0 to spare the pack file itself cannot be opened. With 1 it can, and the handle that
      // a hashing thread needs next cannot.
      few.emplace(c.spareDescriptors);
      ASSERT_TRUE(few->ok());
    }
    EXPECT_FALSE(packs.OpenFile(path));
  }
  // Not Damaged: a caller that throws damaged packs away would otherwise lose a good file to a
  // passing shortage.
  EXPECT_EQ(packs.lastErrorKind(), PackError::Unreadable) << packs.lastError();
  EXPECT_NE(packs.lastError().find(c.fragment), std::string::npos) << packs.lastError();
  EXPECT_TRUE(packs.Loaded().empty());
  // A missing file has no second attempt to make.
  if (!c.present) return;
  EXPECT_TRUE(packs.OpenFile(path)) << packs.lastError();
}

INSTANTIATE_TEST_SUITE_P(Cases, PackPassingFailure,
                         ::testing::Values(PassingFailure{"Missing", -1, false, "cannot be read"},
                                           PassingFailure{"NoDescriptorForTheFile", 0, true, "cannot be read"},
                                           PassingFailure{"NoDescriptorForAHashingThread", 1, true, "cannot be read"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PackPaths, AllowOnlyRelativeDataFiles) {
  for (const char* ok : {"scenes/4_Colors.scene", "a.png", "voices/fa/سلام.wav", "rigs/fox.rig", "x/y/z.json"})
    EXPECT_TRUE(IsAllowedPackPath(ok)) << ok;
  // Each breaks a rule of its own: no leading slash, no "." or ".." or empty segment, no
  // backslash, colon or line break, and a file name with something before its dot and a data
  // extension after it. "png" has no dot, ".png" nothing before it.
  for (const char* bad : {"", "/a.png", "../a.png", "a/../b.png", "a/./b.png", "a//b.png", "a\\b.png", "c:/a.png",
                          "a.so", "a.lua", "png", "a.png/", ".png", "a\nb.png"})
    EXPECT_FALSE(IsAllowedPackPath(bad)) << bad;
}

TEST(PackWriter, ComputesTheManifestAndWritesTheSameBytesEachTime) {
  TempDir src;
  for (auto& [path, data] : ColorsFiles()) {
    std::string full = src / path;
    Files::MakeDirectories(full.substr(0, full.rfind('/')));
    Files::WriteAtomic(full, data);
  }
  // Hidden files are passed over without an error; the builds below succeed with this one in the
  // folder.
  Files::WriteAtomic(src / ".hidden", std::string_view("skipped"));
  TempDir out;
  std::string error;
  ASSERT_TRUE(packtool::BuildPackFromDirectory(src.path(), out / "a.pack", "colors", test::TestSigner(), &error)) << error;
  ASSERT_TRUE(packtool::BuildPackFromDirectory(src.path(), out / "b.pack", "colors", test::TestSigner(), &error)) << error;
  // Equal bytes mean that nothing that changes from one run to the next, such as the time of
  // writing, gets into a pack.
  EXPECT_EQ(Files::Read(out / "a.pack"), Files::Read(out / "b.pack"));

  World world;
  PackHandle pack = world.System<Packs>().OpenFile(out / "a.pack");
  ASSERT_TRUE(pack);
  EXPECT_EQ(pack.ScenePaths(), std::vector<std::string>{"scenes/4_Colors.scene"});
  EXPECT_EQ(pack.assets()->Read("pictures/red.png"), Png(3, 5));
}

TEST(PackWriter, RefusesWhatAPackCannotHold) {
  packtool::PackWriter w("x");
  std::string error;
  EXPECT_FALSE(w.Add("../a.png", Png(1, 1), &error));
  EXPECT_FALSE(w.Add("bin/tool.exe", Text("MZ"), &error));
  // The writer makes pack.json itself, so a file of that name would collide with its own.
  EXPECT_FALSE(w.Add("pack.json", Text("{}"), &error));
  EXPECT_TRUE(w.Add("a.png", Png(1, 1), &error));
  // The second file under a path is refused, not put in place of the first. `error` then tells
  // about this last failure.
  EXPECT_FALSE(w.Add("a.png", Png(1, 1), &error));
  EXPECT_NE(error.find("added twice"), std::string::npos);
}

// Drops the command's output and returns what std::system gives, which is a status and not the
// plain exit code. Callers therefore compare it only with 0.
int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

TEST(PackCommand, BuildsAndChecksPacks) {
  TempDir src, out;
  Files::MakeDirectories(src / "colors/scenes");
  Files::WriteAtomic(src / "colors/scenes/4_Colors.scene", std::string_view(kScene));
  Files::MakeDirectories(src / "colors/pictures");
  Files::WriteAtomic(src / "colors/pictures/red.png", Png(3, 5));
  const std::string tool = KUDAK_PACK_PATH;
  const std::string key = std::string(" --key ") + KUDAK_PACK_KEY_FILE;
  EXPECT_NE(Shell(tool + " build " + (src / "colors") + " " + (out / "colors.pack")), 0) << "no key, no pack";
  EXPECT_EQ(Shell(tool + " build " + (src / "colors") + " " + (out / "colors.pack") + key), 0);
  EXPECT_EQ(Shell(tool + " check " + (out / "colors.pack")), 0);
  World world;
  EXPECT_EQ(world.System<Packs>().OpenFile(out / "colors.pack").name(), "colors");

  // The list names the pack with its manifest's hash, signed with the same key.
  EXPECT_NE(Shell(tool + " list " + (out / "packs.list") + key + " --next-key nothex " + (out / "colors.pack")), 0);
  EXPECT_EQ(Shell(tool + " list " + (out / "packs.list") + key + " " + (out / "colors.pack")), 0);
  std::string error;
  // Parsed with the built-in keys, so this also shows that the key file given to the tool belongs
  // to a key the build trusts.
  auto list = ParsePackList(Files::ReadText(out / "packs.list").value_or(""), PackKeys::Builtin(), &error);
  ASSERT_TRUE(list) << error;
  // The list goes by file name, "colors.pack", and not by the pack's own name, "colors".
  ASSERT_NE(list->Find("colors.pack"), nullptr);
  EXPECT_EQ(Shell(tool + " key " + KUDAK_PACK_KEY_FILE), 0);

  // From here on the folder cannot be packed, so the builds that have to succeed come before this.
  // A failed build must leave no pack file behind.
  Files::WriteAtomic(src / "colors/run.sh", std::string_view("#!/bin/sh"));
  EXPECT_NE(Shell(tool + " build " + (src / "colors") + " " + (out / "bad.pack") + key), 0);
  EXPECT_FALSE(Files::Exists(out / "bad.pack"));
  Files::WriteAtomic(out / "junk.pack", std::string_view("junk"));
  EXPECT_NE(Shell(tool + " check " + (out / "junk.pack")), 0);
  EXPECT_NE(Shell(tool + " frobnicate"), 0);
}

}  // namespace
}  // namespace kudak

namespace kudak {
namespace {

// A text that deflates well beside a picture that does not: one entry of
// each kind.
std::vector<std::pair<std::string, Files::Bytes>> MixedFiles() {
  auto files = ColorsFiles();
  Files::Bytes big(300000);
  // At 300000 bytes the picture runs across many of the 4096-byte chunks fed to the hasher. The
  // test that needs it stored as it is checks the method and does not take it for granted.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + i / 1000);
  files.push_back({"pictures/big.png", big});
  std::string words;
  for (int i = 0; i < 4000; ++i) words += "red " + std::to_string(i % 17) + "\n";
  files.push_back({"voices/words.txt", Text(words)});
  return files;
}

// The local header's method field of the entry named `path`.
int MethodOf(const Files::Bytes& pack, const std::string& path) {
  // Finds the path's bytes and steps back over the 30 fixed bytes of the header in front of them.
  // This holds only if the first place they occur is that header. The method is two bytes at
  // offset 8, low byte first: 0 is stored, 8 deflated. Returns -1 when no header can precede the
  // match.
  auto at = std::search(pack.begin(), pack.end(), path.begin(), path.end());
  if (at == pack.end() || at - pack.begin() < 30) return -1;
  const size_t header = static_cast<size_t>(at - pack.begin()) - 30;
  return pack[header + 8] | pack[header + 9] << 8;
}

TEST(PackStreamHasher, HashesStoredAndDeflatedEntriesInAnyChunking) {
  const auto files = MixedFiles();
  const Files::Bytes pack = BuildPack("colors", files);
  ASSERT_EQ(MethodOf(pack, "voices/words.txt"), 8) << "the text is deflated";
  ASSERT_EQ(MethodOf(pack, "pictures/big.png"), 0) << "the picture is stored";
  const PackManifest m = ManifestOf("colors", files);
  // Chunks of one byte split each header field and the deflated data at every place; 7 makes cuts
  // that drift against the fields; the last value hands over the pack in one piece.
  for (size_t chunk : {size_t{1}, size_t{7}, size_t{4096}, pack.size()}) {
    PackStreamHasher h;
    // The last chunk is shortened to what is left, so nothing past the end is read.
    for (size_t at = 0; at < pack.size(); at += chunk) h.Feed(pack.data() + at, std::min(chunk, pack.size() - at));
    const auto& hashes = h.Hashes();
    for (const PackAsset& a : m.assets) {
      auto it = hashes.find(a.path);
      ASSERT_NE(it, hashes.end()) << a.path << " in chunks of " << chunk;
      EXPECT_EQ(it->second, a.sha256) << a.path << " in chunks of " << chunk;
    }
  }
}

// A deflated entry changed on the way is never taken for the manifest's:
// either it does not inflate (no hash) or it inflates to other bytes.
TEST(PackStreamHasher, OpeningWithStreamedHashesRejectsADamagedDeflatedEntry) {
  World world;
  Packs& packs = world.System<Packs>();
  TempDir dir;
  const auto files = MixedFiles();
  Files::Bytes pack = BuildPack("colors", files);
  const std::string name = "voices/words.txt";
  auto at = std::search(pack.begin(), pack.end(), name.begin(), name.end());
  ASSERT_NE(at, pack.end());
  const size_t header = static_cast<size_t>(at - pack.begin()) - 30;
  // The data follows the 30 fixed bytes, the name and the extra field, whose lengths stand at
  // offsets 26 and 28, two bytes each, low byte first.
  const size_t data = header + 30 + (pack[header + 26] | pack[header + 27] << 8) +
                      (pack[header + 28] | pack[header + 29] << 8);
  // The compressed size starts at offset 18. Three of its four bytes are read, which is enough
  // below 16 MiB.
  const size_t compressed = pack[header + 18] | pack[header + 19] << 8 | pack[header + 20] << 16;
  // Near the start, in the middle and at the last byte of the deflated data, as damage may show at
  // once, later or only at the end.
  for (size_t offset : {size_t{2}, compressed / 2, compressed - 1}) {
    Files::Bytes copy = pack;
    copy.at(data + offset) ^= 0x24;
    PackStreamHasher damaged;
    // The hasher sees the same damaged bytes that the file holds, as when a download is hashed
    // while it is written.
    damaged.Feed(copy.data(), copy.size());
    const std::string path = dir / ("bad" + std::to_string(offset) + ".pack");
    ASSERT_TRUE(Files::WriteAtomic(path, copy));
    LogCapture log;
    EXPECT_FALSE(packs.OpenFile(path, damaged)) << "a byte changed at " << offset;
    EXPECT_NE(packs.lastErrorKind(), PackError::None);
  }
  // The unchanged pack with its own hasher opens, so the refusals above come from the changed byte
  // and not from this way of opening.
  PackStreamHasher h;
  h.Feed(pack.data(), pack.size());
  ASSERT_TRUE(Files::WriteAtomic(dir / "good.pack", pack));
  EXPECT_TRUE(packs.OpenFile(dir / "good.pack", h)) << packs.lastError();
}

TEST(PackStreamHasher, OpeningWithStreamedHashesStillRejectsADamagedEntry) {
  World world;
  Packs& packs = world.System<Packs>();
  TempDir dir;
  auto files = ColorsFiles();
  Files::Bytes pack = BuildPack("colors", files);
  PackStreamHasher h;
  h.Feed(pack.data(), pack.size());
  // The file on disk differs from what was streamed: the stored picture's
  // bytes changed, so its streamed hash no longer names the manifest's.
  auto png = Png(3, 5);
  // The picture can be found by its own bytes only because it is stored without compression; the
  // next line stops the test if that changes.
  auto at = std::search(pack.begin(), pack.end(), png.begin(), png.end());
  ASSERT_NE(at, pack.end());
  PackStreamHasher damaged;
  Files::Bytes copy = pack;
  // The picture's last byte is one of its filler zeros. Turning it to 0xFF leaves the entry's size
  // and headers alone, so only the hash gives it away.
  copy[static_cast<size_t>(at - pack.begin()) + png.size() - 1] ^= 0xFF;
  damaged.Feed(copy.data(), copy.size());
  Files::WriteAtomic(dir / "bad.pack", copy);
  LogCapture log;
  EXPECT_FALSE(packs.OpenFile(dir / "bad.pack", damaged));
  Files::WriteAtomic(dir / "good.pack", pack);
  // `h` was fed the sound pack before any byte was changed, so its hashes fit this file.
  EXPECT_TRUE(packs.OpenFile(dir / "good.pack", h));
}

TEST(PackStreamHasher, GarbageNeitherCrashesNorHashes) {
  Files::Bytes junk(5000);
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 31);
  // These four bytes are how an entry's header starts in a zip. They lead the hasher on to read
  // the junk behind them as sizes and name lengths and not give up at the first byte.
  junk[0] = 'P';
  junk[1] = 'K';
  junk[2] = 3;
  junk[3] = 4;
  PackStreamHasher h;
  h.Feed(junk.data(), junk.size());
  // One hash is allowed, for the entry the false header seems to announce. What counts is that
  // feeding the junk returns and does not yield entry after entry.
  EXPECT_LE(h.Hashes().size(), 1u);
}

}  // namespace
}  // namespace kudak
