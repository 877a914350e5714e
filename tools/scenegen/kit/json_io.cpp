#include "kit/json_io.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace scenegen {

Json ReadJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded()) throw std::runtime_error(path + ": not valid JSON");
  return j;
}

void WriteScene(const std::string& path, const Json& objects) { WriteJsonFile(path, Json{{"objects", objects}}); }

void WriteJsonFile(const std::string& path, const Json& doc) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream o(tmp);
    o << doc.dump(1) << "\n";
    if (!o) throw std::runtime_error("cannot write " + tmp);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace scenegen
