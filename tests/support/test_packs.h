// Test packs for the pack manager's tests: valid packs built with the pack
// writer, and raw zips with a hand-written manifest for packs the writer
// refuses to make (a ".." entry, a wrong hash).
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "local_server.h"
#include "pack_writer.h"
#include "platform/io/detail/sha256.h"
#include "platform/io/files.h"
#include "platform/pack/pack.h"
#include "test_signer.h"

namespace kudak::test {

using PackFiles = std::vector<std::pair<std::string, Files::Bytes>>;

inline Files::Bytes Bytes(std::string_view s) { return Files::Bytes(s.begin(), s.end()); }

// A scene holding one object, named after the scene so a test can tell
// which one opened.
inline Files::Bytes MarkerScene(const std::string& scenePath) {
  std::string stem = scenePath.substr(scenePath.rfind('/') + 1);
  stem = stem.substr(0, stem.rfind('.'));
  return Bytes(R"({"objects": [{"name": "From_)" + stem + R"("}]})");
}

inline Files::Bytes BuildPack(const std::string& name, const PackFiles& files) {
  kudak::testing::TempDir dir;
  packtool::PackWriter w(name);
  w.SetSigner(&TestSigner());
  std::string error;
  for (auto& [path, data] : files) EXPECT_TRUE(w.Add(path, data, &error)) << error;
  EXPECT_TRUE(w.Write(dir / "out.pack", &error)) << error;
  return Files::Read(dir / "out.pack").value_or(Files::Bytes());
}

// Puts `bytes` on the test server as `file` and signs the pack list anew
// over every pack it serves, as the build does for its own. A file that is
// no pack is listed all the same (with a hash no pack.json has), so the
// game gets as far as checking it.
inline void ServePack(const kudak::testing::LocalServer& server, const std::string& file, const Files::Bytes& bytes) {
  ASSERT_TRUE(Files::WriteAtomic(Files::Join(server.packsDir(), file), bytes));
  PackList list;
  for (const std::string& name : Files::List(server.packsDir())) {
    if (!name.ends_with(".pack")) continue;
    std::string manifest(64, '0');
    const std::string path = Files::Join(server.packsDir(), name);
    int code = 0;
    if (zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code)) {
      zip_stat_t st;
      zip_stat_init(&st);
      if (zip_file_t* f = zip_stat(z, PackManifest::kFileName, 0, &st) == 0 ? zip_fopen(z, PackManifest::kFileName, 0)
                                                                            : nullptr) {
        std::string text(static_cast<size_t>(st.size), '\0');
        if (zip_fread(f, text.data(), text.size()) == static_cast<zip_int64_t>(text.size()))
          manifest = detail::Sha256Hex(text.data(), text.size());
        zip_fclose(f);
      }
      zip_discard(z);
    }
    list.packs.push_back({name, manifest});
  }
  ASSERT_TRUE(Files::WriteAtomic(Files::Join(server.packsDir(), PackList::kFileName), WritePackList(list, TestSigner())));
}

// A pack named `name` whose scenes are `scenePaths` (marker scenes).
inline Files::Bytes ScenePack(const std::string& name, const std::vector<std::string>& scenePaths) {
  PackFiles files;
  for (const std::string& p : scenePaths) files.emplace_back(p, MarkerScene(p));
  return BuildPack(name, files);
}

// A zip holding `entries` as they are, in that order.
inline Files::Bytes Zip(const PackFiles& entries) {
  kudak::testing::TempDir dir;
  std::string path = dir / "raw.zip";
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  for (auto& [name, data] : entries) {
    zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
    EXPECT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << name << ": " << zip_strerror(z);
  }
  EXPECT_EQ(zip_close(z), 0);
  return Files::Read(path).value_or(Files::Bytes());
}

// A zip written entry by entry, with `manifest` as its pack.json, signed.
inline Files::Bytes RawPack(const PackManifest& manifest, const PackFiles& entries) {
  PackFiles all = entries;
  all.insert(all.begin(), {PackManifest::kFileName, Bytes(WritePackManifest(manifest))});
  SignEntries(all);
  return Zip(all);
}

// The manifest a writer would make for `entries`.
inline PackManifest ManifestOf(const std::string& name, const PackFiles& entries) {
  PackManifest m;
  m.name = name;
  for (auto& [path, data] : entries) {
    m.assets.push_back({path, static_cast<int64_t>(data.size()), detail::Sha256Hex(data.data(), data.size())});
    if (path.ends_with(".scene")) m.scenes.push_back(path);
  }
  return m;
}

}  // namespace kudak::test
