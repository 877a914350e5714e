/*
 * Builds the settings by laying JSON texts over the values already held, so a later text wins for
 * the keys it names. The constructor picks the files in order, LoadFile reads one and LoadText
 * parses it. LoadText edits a copy through ApplyHttp, ApplyPacks and a table of address keys, then
 * assigns the copy back in one step. A Reader does the type and range checks; a refused value
 * costs only its own key, while a text that is not a JSON object changes nothing.
 */
#include "platform/io/settings.h"

#include <nlohmann/json.hpp>

#include "platform/io/files.h"
#include "platform/core/log.h"

namespace kudak {
namespace {

using nlohmann::json;

// Keeps no trailing slash: "conf/services.json" gives "conf", and a bare file name gives an empty
// string.
std::string DirectoryOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// One key's reader: false when the value has the wrong type or range.
struct Reader {
  // Borrowed from LoadText's caller, so a Reader must not outlive that call.
  std::string_view origin;

  // Like the two readers below, writes `out` only on success, which is what lets callers pass a
  // live settings field.
  bool Text(const json& v, std::string& out) const {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
  }
  bool Number(const json& v, double& out, double min, double max) const {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // Written as a negated in-range test so that a NaN is refused too.
    if (!(d >= min && d <= max)) return false;
    out = d;
    return true;
  }
  bool Integer(const json& v, int64_t& out, int64_t min, int64_t max) const {
    // A number written with a fraction, such as 5.0, is refused here even though its value is
    // whole.
    if (!v.is_number_integer()) return false;
    int64_t i = v.get<int64_t>();
    // An unsigned number too big for int64_t turns negative in the conversion above; the callers'
    // minimums of 0 or 1 then refuse it.
    if (i < min || i > max) return false;
    out = i;
    return true;
  }
  void Bad(std::string_view key) const {
    Log::Warning("settings " + std::string(origin) + ": '" + std::string(key) +
                 "' has a value of the wrong type or out of range; keeping the earlier one");
  }
  void Unknown(std::string_view key) const {
    Log::Warning("settings " + std::string(origin) + ": unknown key '" + std::string(key) + "' ignored");
  }
};

void ApplyHttp(const json& obj, HttpSettings& h, const Reader& r, std::string_view origin) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    bool ok = true;
    if (key == "connectTimeoutSeconds") ok = r.Number(v, h.connectTimeoutSeconds, 0.001, 3600);
    else if (key == "lowSpeedSeconds") ok = r.Number(v, h.lowSpeedSeconds, 1, 3600);
    else if (key == "lowSpeedBytesPerSecond") ok = r.Integer(v, h.lowSpeedBytesPerSecond, 0, int64_t{1} << 30);
    else if (key == "maxBodyBytes") ok = r.Integer(v, h.maxBodyBytes, 1, int64_t{1} << 40);
    else if (key == "maxRedirects") {
      // Integer fills an int64_t, so the int field goes through a temporary; the limit of 50 keeps
      // the cast lossless.
      int64_t n = h.maxRedirects;
      ok = r.Integer(v, n, 0, 50);
      if (ok) h.maxRedirects = static_cast<int>(n);
    } else if (key == "caFile") {
      std::string file;
      ok = r.Text(v, file);
      // With origin "conf/services.json", "ca.pem" is joined to "conf". An empty value stays
      // empty, so a later layer can clear an earlier caFile.
      if (ok) h.caFile = file.empty() || file.front() == '/' ? file : Files::Join(DirectoryOf(origin), file);
    } else {
      r.Unknown("http." + key);
      // Skips the check below: an unknown key gets its own log line and is not reported as a bad
      // value.
      continue;
    }
    if (!ok) r.Bad("http." + key);
  }
}

void ApplyPacks(const json& obj, PackLimits& p, const Reader& r) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    int64_t n = 0;
    bool ok = true;
    // For the int fields: reports through the shared `ok`, and each `max` passed must fit an int.
    auto Int = [&](int& out, int64_t max) {
      n = out;
      ok = r.Integer(v, n, 1, max);
      if (ok) out = static_cast<int>(n);
    };
    if (key == "maxEntries") Int(p.maxEntries, 1000000);
    else if (key == "maxEntryBytes") ok = r.Integer(v, p.maxEntryBytes, 1, int64_t{1} << 40);
    else if (key == "maxPackBytes") ok = r.Integer(v, p.maxPackBytes, 1, int64_t{1} << 40);
    else if (key == "maxManifestBytes") ok = r.Integer(v, p.maxManifestBytes, 1, int64_t{1} << 30);
    else if (key == "maxCompressionRatio") Int(p.maxCompressionRatio, 1000000);
    else if (key == "maxSceneBytes") ok = r.Integer(v, p.scene.maxBytes, 1, int64_t{1} << 32);
    else if (key == "maxSceneDepth") Int(p.scene.maxDepth, 10000);
    else {
      r.Unknown("packs." + key);
      continue;
    }
    if (!ok) r.Bad("packs." + key);
  }
}

}  // namespace

// The load order is the precedence. The first two files may be absent, but configFile is loaded
// without an existence check, so a missing one is logged as an error.
Settings::Settings(World& world) : WorldSystem(world) {
  const WorldConfig& cfg = world.config();
  if (!cfg.assetRoot.empty()) {
    std::string shipped = Files::Join(cfg.assetRoot, "../config/services.json");
    if (Files::Exists(shipped)) LoadFile(shipped);
    else Log::Warning("no shipped web service settings at " + shipped + "; using the built-in addresses");
  }
  if (!cfg.dataDir.empty()) {
    std::string local = Files::Join(cfg.dataDir, "services.json");
    if (Files::Exists(local)) LoadFile(local);
  }
  if (!cfg.configFile.empty()) LoadFile(cfg.configFile);
}

bool Settings::LoadFile(const std::string& path) {
  auto text = Files::ReadText(path);
  if (!text) {
    Log::Error("settings file " + path + " cannot be read; keeping the earlier settings");
    return false;
  }
  return LoadText(*text, path);
}

bool Settings::LoadText(std::string_view text, std::string_view origin) {
  // The false turns off exceptions: a syntax error comes back as a discarded value, tested next.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("settings " + std::string(origin) + " is not a JSON object; keeping the earlier settings");
    return false;
  }
  Reader r{origin};
  // Starting from the current values is what lets keys the text omits keep their earlier setting.
  ServiceSettings next = *this;
  struct Address {
    const char* key;
    std::string ServiceSettings::*field;
  };
  static const Address kAddresses[] = {
      {"updateService", &ServiceSettings::updateService}, {"timeService", &ServiceSettings::timeService},
      {"clipTimeUrl", &ServiceSettings::clipTimeUrl},     {"scoreService", &ServiceSettings::scoreService},
      {"packServer", &ServiceSettings::packServer},       {"probeUrl", &ServiceSettings::probeUrl},
  };
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    if (key == "http") {
      if (it->is_object()) ApplyHttp(*it, next.http, r, origin);
      else r.Bad(key);
      continue;
    }
    if (key == "packs") {
      if (it->is_object()) ApplyPacks(*it, next.packs, r);
      else r.Bad(key);
      continue;
    }
    const Address* a = nullptr;
    for (const Address& c : kAddresses)
      if (key == c.key) a = &c;
    if (!a) {
      r.Unknown(key);
      continue;
    }
    if (!r.Text(*it, next.*(a->field))) r.Bad(key);
  }
  // The cast limits the assignment to the settings part, leaving the WorldSystem base alone.
  static_cast<ServiceSettings&>(*this) = std::move(next);
  return true;
}

// Strips all slashes at the seam: "base//" and "/api/scores" give "base/api/scores". An empty path
// still leaves one trailing slash.
std::string Settings::Url(std::string_view base, std::string_view path) {
  std::string out(base);
  while (!out.empty() && out.back() == '/') out.pop_back();
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  out += '/';
  out += path;
  return out;
}

}  // namespace kudak
