// Builds game packs (platform/pack/pack.h): collects files, computes the
// manifest (sizes, SHA-256, the scene list) and writes the zip archive.
// Used by the kudak-pack command and by the content build. The output is
// reproducible: entries in path order with a fixed time stamp. Text
// (scenes, JSON, rigs) is deflated; media (PNG, WAV, fonts) is stored, so
// opening and reading a pack does not inflate pictures and sounds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/pack/pack.h"
#include "platform/pack/pack_signature.h"

namespace kudak::packtool {

class PackWriter {
 public:
  explicit PackWriter(std::string name);

  // Adds a file from memory or from disk (read when added, to hash it, and
  // again when written). False with `error` for a path a pack may not hold,
  // a repeated path, or an unreadable file.
  bool Add(std::string path, Files::Bytes data, std::string* error);
  bool AddFile(std::string path, const std::string& sourceFile, std::string* error);

  // The scenes default to every .scene file, in path order.
  void SetScenes(std::vector<std::string> scenePaths) { scenes_ = std::move(scenePaths); }

  // Signs the pack's pack.json (pack_signature.h); a pack written without a
  // signer is unsigned, and the game refuses it.
  void SetSigner(const PackSigner* signer) { signer_ = signer; }

  PackManifest Manifest() const;
  // Writes the archive atomically (temporary file, then rename).
  bool Write(const std::string& outPath, std::string* error) const;

 private:
  struct Item {
    PackAsset asset;
    Files::Bytes data;        // when added from memory
    std::string sourceFile;   // when added from disk
  };
  std::vector<Item>::iterator Slot(const std::string& path);  // where `path` goes in items_
  bool Accept(const std::string& path, std::string* error);

  std::string name_;
  std::vector<Item> items_;  // in path order, the order of the manifest and the archive
  std::optional<std::vector<std::string>> scenes_;
  const PackSigner* signer_ = nullptr;
};

// Every file under `dir` (names starting with "." skipped) under its
// relative path. `name` defaults to the folder's name.
bool BuildPackFromDirectory(const std::string& dir, const std::string& outPath, std::string name,
                            const PackSigner& signer, std::string* error);

// The signed list of the packs at `packPaths` (pack_signature.h), under
// their file names, naming `nextKey` when it is not empty.
bool WritePackListFile(const std::vector<std::string>& packPaths, const std::string& outPath, std::string nextKey,
                       const PackSigner& signer, std::string* error);

}  // namespace kudak::packtool
