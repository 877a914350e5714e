/*
 * Parses JSON input and turns read and parse failures into exceptions that name the path; output
 * goes to a temporary file beside the target, which is then renamed.
 */
#include "kit/json_io.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace scenegen {

Json ReadJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  // With exceptions off, a syntax error gives a discarded value, which the next line turns into an
  // error naming the file.
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded()) throw std::runtime_error(path + ": not valid JSON");
  return j;
}

void WriteJsonFile(const std::string& path, const Json& document) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::string tmp = path + ".tmp";
  {
    // Scoped so the stream is closed before the rename below.
    std::ofstream o(tmp);
    o << document.dump(1) << "\n";
    if (!o) throw std::runtime_error("cannot write " + tmp);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path);
}

void WriteScene(const std::string& path, const Json& objects) { WriteJsonFile(path, Json{{"objects", objects}}); }

}  // namespace scenegen
