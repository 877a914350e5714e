/*
 * Gathers the spoken lines of the voice tables into one JSON index and wraps its writing in a
 * build job. The index is built while the job is being made, not when it runs, so the same text
 * feeds the job's hash and the file it later writes.
 */
#include "voice_index.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include "node.h"

namespace contentgen {

using Json = nlohmann::ordered_json;

Json VoiceIndex(const std::vector<std::pair<std::string, std::string>>& tables) {
  Json groups = Json::array();
  for (const auto& [group, file] : tables) {
    std::ifstream in(file);
    Json table = Json::parse(in, nullptr, false);
    // Parsing is told not to throw: a table that cannot be opened or parsed yields a value that is
    // no object, and is skipped here.
    if (!table.is_object() || !table.contains("voices") || !table["voices"].is_object()) continue;
    Json lines = Json::array();
    for (const auto& [name, entry] : table["voices"].items()) {
      std::string text = entry.is_string() ? entry.get<std::string>() : entry.value("text", std::string());
      if (text.empty()) continue;
      lines.push_back({{"clip", "voices/" + group + "/" + name + ".wav"}, {"text", text}});
    }
    if (!lines.empty()) groups.push_back({{"group", group}, {"lines", lines}});
  }
  return {{"groups", groups}};
}

Job VoiceIndexJob(const PlanOptions& options, const std::vector<std::pair<std::string, std::string>>& tables) {
  const std::string text = VoiceIndex(tables).dump(1) + "\n";
  const std::string rel = "voices.json";
  Job job;
  job.id = "voices.json";
  job.where = "the voice index";
  job.hash = std::to_string(std::hash<std::string>{}(options.toolHash + "\n" + text));
  job.outputs = {rel};
  job.run = [dir = options.outDir, rel, text] {
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + rel, tmp = path + ".tmp";
    {
      // The inner block closes the stream, flushing its buffer, before the rename.
      std::ofstream out(tmp);
      out << text;
      if (!out) throw ContentError("cannot write " + tmp);
    }
    std::filesystem::rename(tmp, path);
    return std::vector<std::string>{rel};
  };
  return job;
}

}  // namespace contentgen
