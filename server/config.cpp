/*
 * Applies a JSON document to a settings structure that already holds its defaults. Loading reads
 * the whole file and passes its text to the parser, which walks the top-level keys and the five
 * nested groups. Values go through checked readers that write to the structure when they accept a
 * value and otherwise print a warning. One bad value therefore costs only its own setting, and the
 * rest of the document still applies.
 */
#include "config.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "clock.h"

namespace kudak::server {
namespace {

using nlohmann::json;

void Warn(const std::string& origin, const std::string& text) {
  std::fprintf(stderr, "config %s: %s\n", origin.c_str(), text.c_str());
}

// Type and range checks shared by the keys. A refused value leaves out as it was, which is how the
// defaults survive. It holds a reference to origin, so it must not outlive that string.
struct Reader {
  const std::string& origin;
  void Bad(const std::string& key) const { Warn(origin, "'" + key + "' has a value of the wrong type; default kept"); }
  void Unknown(const std::string& key) const { Warn(origin, "unknown key '" + key + "' ignored"); }

  void Text(const json& v, const std::string& key, std::string& out) const {
    if (v.is_string()) out = v.get<std::string>();
    else Bad(key);
  }
  void Flag(const json& v, const std::string& key, bool& out) const {
    if (v.is_boolean()) out = v.get<bool>();
    else Bad(key);
  }
  // Zero is accepted here, unlike in Seconds, so faults.stallSeconds may be 0.
  void Number(const json& v, const std::string& key, double& out) const {
    if (v.is_number() && v.get<double>() >= 0) out = v.get<double>();
    else Bad(key);
  }
  // A timeout: positive and at most a day.
  void Seconds(const json& v, const std::string& key, double& out) const {
    if (v.is_number() && v.get<double>() > 0 && v.get<double>() <= 86400) out = v.get<double>();
    else Bad(key);
  }
  // Both bounds are inclusive. A number written as 5.0 is a float to the JSON library and is
  // refused. An unsigned value too large for int64_t turns negative in the conversion and fails
  // the minimum, which is 0 or more in the calls below.
  void Integer(const json& v, const std::string& key, int64_t& out, int64_t min, int64_t max) const {
    if (v.is_number_integer() && v.get<int64_t>() >= min && v.get<int64_t>() <= max) out = v.get<int64_t>();
    else Bad(key);
  }
  void Paths(const json& v, const std::string& key, std::vector<std::string>& out) const {
    if (!v.is_array()) return Bad(key);
    // Collected aside and moved into out at the end, so one bad entry refuses the whole list
    // instead of leaving half of it. An empty array is valid and clears the list.
    std::vector<std::string> paths;
    for (const json& p : v) {
      if (!p.is_string() || !p.get_ref<const std::string&>().starts_with("/")) return Bad(key);
      paths.push_back(p.get<std::string>());
    }
    out = std::move(paths);
  }
};

}  // namespace

// Changes c in place, so the caller passes a structure with its defaults set. The result is false
// only when the text is no JSON object; refused or unknown keys still give true.
bool ParseConfig(const std::string& text, const std::string& origin, ServerConfig& c) {
  // The false argument turns exceptions off: a syntax error comes back as a discarded value,
  // tested next.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Warn(origin, "not a JSON object; using the defaults");
    return false;
  }
  Reader r{origin};
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "version") r.Text(v, k, c.version);
    else if (k == "updateLink") r.Text(v, k, c.updateLink);
    else if (k == "updateText") r.Text(v, k, c.updateText);
    else if (k == "clipTime") r.Number(v, k, c.clipTime);
    else if (k == "fixedTime") {
      // Read into a local first, so text that does not parse never reaches c.fixedTime. Empty text
      // is accepted and selects the local clock.
      std::string t;
      r.Text(v, k, t);
      if (t.empty() || ParseServiceTime(t)) c.fixedTime = t;
      else Warn(origin, "'fixedTime' is not YYYY-MM-DD/hh:mm:ss; the local clock is used");
    } else if (k == "scores" && v.is_object()) {
      // The full name, such as "scores.message", is built for the warnings; the comparisons use
      // the short key.
      for (auto s = v.begin(); s != v.end(); ++s) {
        const std::string key = "scores." + s.key();
        if (s.key() == "message") r.Text(*s, key, c.scores.message);
        else if (s.key() == "messageFont") {
          // Integer writes an int64_t while the setting is an int. Starting from the current value
          // means a refused number writes the same font back, and the limit of 200 keeps the cast
          // exact.
          int64_t font = c.scores.messageFont;
          r.Integer(*s, key, font, 1, 200);
          c.scores.messageFont = static_cast<int>(font);
        } else if (s.key() == "showBox") r.Flag(*s, key, c.scores.showBox);
        else if (s.key() == "showImageBox") r.Flag(*s, key, c.scores.showImageBox);
        else if (s.key() == "imageUrl") r.Text(*s, key, c.scores.imageUrl);
        else if (s.key() == "calendar") {
          std::string cal;
          r.Text(*s, key, cal);
          if (cal == "persian" || cal == "gregorian") c.scores.persianCalendar = cal == "persian";
          else r.Bad(key);
        } else r.Unknown(key);
      }
    } else if (k == "limits" && v.is_object()) {
      for (auto s = v.begin(); s != v.end(); ++s) {
        const std::string key = "limits." + s.key();
        if (s.key() == "maxUrlBytes") r.Integer(*s, key, c.maxUrlBytes, 64, 8000);
        else if (s.key() == "maxBodyBytes") r.Integer(*s, key, c.maxBodyBytes, 0, int64_t{1} << 30);
        else r.Unknown(key);
      }
    } else if (k == "faults" && v.is_object()) {
      for (auto s = v.begin(); s != v.end(); ++s) {
        const std::string key = "faults." + s.key();
        if (s.key() == "serverError") r.Paths(*s, key, c.faults.serverError);
        else if (s.key() == "stall") r.Paths(*s, key, c.faults.stall);
        else if (s.key() == "cutShort") r.Paths(*s, key, c.faults.cutShort);
        else if (s.key() == "stallSeconds") r.Number(*s, key, c.faults.stallSeconds);
        else r.Unknown(key);
      }
    } else if (k == "serving" && v.is_object()) {
      Serving& sv = c.serving;
      for (auto s = v.begin(); s != v.end(); ++s) {
        const std::string key = "serving." + s.key();
        if (s.key() == "workers") r.Integer(*s, key, sv.workers, 1, 256);
        else if (s.key() == "queuedRequests") r.Integer(*s, key, sv.queuedRequests, 1, 100000);
        else if (s.key() == "maxConnections") r.Integer(*s, key, sv.maxConnections, 1, 60000);
        else if (s.key() == "headSeconds") r.Seconds(*s, key, sv.headSeconds);
        else if (s.key() == "readSeconds") r.Seconds(*s, key, sv.readSeconds);
        else if (s.key() == "writeSeconds") r.Seconds(*s, key, sv.writeSeconds);
        else if (s.key() == "keepAliveSeconds") r.Seconds(*s, key, sv.keepAliveSeconds);
        else if (s.key() == "keepAliveRequests") r.Integer(*s, key, sv.keepAliveRequests, 1, 1000000);
        else r.Unknown(key);
      }
    } else if (k == "store" && v.is_object()) {
      for (auto s = v.begin(); s != v.end(); ++s) {
        const std::string key = "store." + s.key();
        if (s.key() == "kind") {
          std::string kind;
          r.Text(*s, key, kind);
          // The kind and the connection string are stored independently, so their order in the
          // file does not matter and a string may be present while SQLite is chosen.
          if (kind == "sqlite" || kind == "postgresql") c.store.postgresql = kind == "postgresql";
          else r.Bad(key);
        } else if (s.key() == "postgresql") r.Text(*s, key, c.store.connection);
        else r.Unknown(key);
      }
    } else if (k == "publicBaseUrl") {
      std::string base;
      r.Text(v, k, base);
      while (base.ends_with("/")) base.pop_back();
      if (base.empty() || base.starts_with("http://") || base.starts_with("https://")) c.publicBaseUrl = base;
      else Warn(origin, "'publicBaseUrl' must start with http:// or https://; the request's own address is used");
    } else if (k == "scores" || k == "limits" || k == "faults" || k == "serving" || k == "store") {
      // Reached when a group's name is right but its value is not an object, since the branches
      // above require both. A new group must be added to this test too, or such a value is
      // reported as an unknown key.
      r.Bad(k);
    } else {
      r.Unknown(k);
    }
  }
  return true;
}

bool LoadConfig(const std::string& path, ServerConfig& config) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Warn(path, "cannot be read; using the defaults");
    return false;
  }
  // An empty file gives empty text, which ParseConfig reports as not being a JSON object.
  std::stringstream text;
  text << in.rdbuf();
  return ParseConfig(text.str(), path, config);
}

}  // namespace kudak::server
