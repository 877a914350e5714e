// kudak-pack: builds, signs and checks game packs.
//   kudak-pack build DIR OUT.pack --key KEY.pem [--name NAME]
//   kudak-pack list OUT.list --key KEY.pem [--next-key HEX] PACK...
//   kudak-pack key KEY.pem        (prints the key's public half, for --next-key)
//   kudak-pack check FILE.pack
// KEY.pem is an Ed25519 private key (openssl genpkey -algorithm ed25519).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "pack_writer.h"
#include "platform/core/log.h"
#include "platform/pack/pack.h"
#include "platform/pack/pack_signature.h"
#include "platform/core/world.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kudak-pack build DIR OUT.pack --key KEY.pem [--name NAME]\n"
               "       kudak-pack list OUT.list --key KEY.pem [--next-key HEX] PACK...\n"
               "       kudak-pack key KEY.pem\n"
               "       kudak-pack check FILE.pack\n");
  return 2;
}

int Failed(const std::string& error) {
  std::fprintf(stderr, "kudak-pack: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  // Options after the command's own arguments, and what is left.
  std::string keyFile, name, nextKey;
  std::vector<std::string> rest;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    std::string* option = a == "--key" ? &keyFile : a == "--name" ? &name : a == "--next-key" ? &nextKey : nullptr;
    if (!option) {
      rest.push_back(a);
      continue;
    }
    if (++i == argc) return Usage();
    *option = argv[i];
  }
  if (command == "key" && rest.size() == 1 && keyFile.empty()) {
    std::string error;
    std::optional<kudak::PackSigner> signer = kudak::PackSigner::FromPemFile(rest[0], &error);
    if (!signer) return Failed(error);
    std::printf("%s\n", signer->publicKey().c_str());
    return 0;
  }
  if (command == "build" || command == "list") {
    if (keyFile.empty() || (command == "build" && rest.size() != 2) || (command == "list" && rest.size() < 2))
      return Usage();
    std::string error;
    if (!nextKey.empty() && !kudak::PackKeys().Add(nextKey))
      return Failed("--next-key must be a public key of 64 lowercase hex digits (kudak-pack key NEW.pem)");
    std::optional<kudak::PackSigner> signer = kudak::PackSigner::FromPemFile(keyFile, &error);
    if (!signer) return Failed(error);
    const bool ok = command == "build"
                        ? kudak::packtool::BuildPackFromDirectory(rest[0], rest[1], name, *signer, &error)
                        : kudak::packtool::WritePackListFile(std::vector<std::string>(rest.begin() + 1, rest.end()),
                                                             rest[0], nextKey, *signer, &error);
    return ok ? 0 : Failed(error);
  }
  if (command == "check" && rest.size() == 1 && keyFile.empty()) {
    kudak::World world;
    kudak::PackHandle pack = world.System<kudak::Packs>().OpenFile(rest[0]);
    if (!pack) return 1;  // the reason is already logged
    std::printf("%s: %zu scenes\n", pack.name().c_str(), pack.ScenePaths().size());
    for (const std::string& s : pack.ScenePaths()) std::printf("  %s\n", s.c_str());
    return 0;
  }
  return Usage();
}
