// Two variants of the pack manager. playGameScript: a pack manager in
// normal mode whose table may come from the preference store, that deletes
// packs marked for deletion, and matches downloaded scene names exactly.
// Host255: a developer panel for one pack of fixed file names.
#pragma once

#include <string>
#include <vector>

#include "content/asset_bundle_manager.h"

namespace kudak {

class playGameScript : public AssetBundleManager {
  KUDAK_COMPONENT(playGameScript)

  inline static PackHandle ownStoredPack;
  inline static PackHandle ownDownloadedPack;

  std::vector<int> deleteflag;  // 1: marked for deletion

  void Fields(FieldVisitor& v) override {
    AssetBundleManager::Fields(v);
    v("deleteflag", deleteflag);
  }
  void Methods(MethodVisitor& m) override;

  void witchDel(int i);
  void witchNotDel(int i);
  void btnDelete();

 protected:
  PackHandle& StoredHandle() override { return ownStoredPack; }
  PackHandle& DownloadedHandle() override { return ownDownloadedPack; }
  bool ExactCaseMatch() const override { return true; }
  void OnSceneStart() override;
};

class Host255 : public Component {
  KUDAK_COMPONENT(Host255)

  static constexpr const char* kAssetFile = "Asset255";
  static constexpr const char* kSceneFile = "scene255";

  std::string SaveAddress;  // the folder, relative to the data directory
  Ref<Text> status;
  Ref<Text> buttonText;

  void Fields(FieldVisitor& v) override {
    v("SaveAddress", SaveAddress);
    v("status", status);
    v("buttonText", buttonText);
  }
  void Methods(MethodVisitor& m) override;
  void Start() override;

  // Stored: open it and copy every object of its scenes into this one.
  // Otherwise download and store it.
  void Loader_Assets(const std::string& address);
  // Stored: open it and load every scene in it. Otherwise download and store it.
  void Loader_Scene(const std::string& address);
  void Delete(const std::string& path);

 private:
  std::string PathOf(const char* file) const;
  // The stored pack of that file name, opened; or its download started.
  PackHandle OpenOrDownload(const char* file, const std::string& address);
  Sequence Download_Co(std::string address, std::string target);
  void Status(const std::string& text);
  HttpRequest download_;
};

}  // namespace kudak
