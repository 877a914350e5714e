// Putting a downloaded pack in place (pack.h): checked in full under its
// temporary name, synced, renamed; and what a killed run left cleared away.
#include "platform/pack/pack.h"

#include "platform/core/log.h"
#include "platform/pack/detail/pack_archive.h"
#include "platform/io/pack_stream.h"

namespace kudak {
namespace {

// The download's own name, and the part file the HTTP client writes
// before that (http.h).
constexpr const char* kDownloadSuffix = ".tmp";
constexpr const char* kPartSuffix = ".part";

}  // namespace

std::string Packs::DownloadName(const std::string& target) { return target + kDownloadSuffix; }

void Packs::RemoveStaleDownloads(const std::string& target) {
  if (target.empty()) return;
  const std::string download = DownloadName(target);
  for (const std::string& stale :
       {download, download + kPartSuffix, download + kPartSuffix + ".tag", target + kPartSuffix}) {
    if (!Files::Exists(stale) || Files::IsDirectory(stale)) continue;
    if (Files::Remove(stale)) Log::Info("removed " + stale + ", left by an unfinished download");
    else Log::Warning("cannot remove " + stale + ", left by an unfinished download");
  }
}

PackHandle Packs::Install(const std::string& temp, const std::string& target, const PackStreamHasher* streamed,
                          std::string_view manifestSha256) {
  detail::PackFailure error;
  auto archive =
      detail::PackArchive::OpenFile(temp, limits(), keys(), &error, streamed ? &streamed->Hashes() : nullptr);
  if (archive && !manifestSha256.empty() && archive->manifestSha256() != manifestSha256) {
    // Signed, but not the pack the list names: another pack's, or an older one.
    error = {PackError::Damaged, "its pack.json is not the one the signed pack list names for it"};
    archive.reset();
  }
  if (archive)
    if (auto refusal = NamesAppScene(*archive)) {
      error = std::move(*refusal);
      archive.reset();
    }
  if (archive) {
    if (Files::RenameSynced(temp, target)) {
      archive->MovedTo(target);
    } else {
      error = {PackError::Unreadable, "it cannot be put in place at " + target};
      archive.reset();
    }
  }
  // Unchecked is as bad as damaged here: only a file that passed may take
  // the pack's name, and the next attempt downloads it again.
  if (!archive) Files::Remove(temp);
  const std::string& origin = archive ? target : temp;
  return Register(std::move(archive), std::move(error), origin);
}

}  // namespace kudak
