// contentgen: makes the game's pictures, voices, sounds, rigs and fonts from
// the content tables under assets/ into the build's asset folder.
//
//   contentgen --assets DIR --out DIR [--jobs N] [--stamp FILE]
//
// Exits non-zero, naming the file and entry, when a table is damaged or an
// input (font, speech synthesiser) is missing. --stamp is touched after a
// successful run, for the build system.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "fonts.h"
#include "node.h"
#include "plan.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: contentgen --assets DIR --out DIR [--jobs N] [--stamp FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  contentgen::PlanOptions options;
  std::string stamp;
  int jobs = static_cast<int>(std::thread::hardware_concurrency());
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string v = argv[++i];
    if (a == "--assets") options.assetsDir = v;
    else if (a == "--out") options.outDir = v;
    else if (a == "--jobs") jobs = std::max(1, std::atoi(v.c_str()));
    else if (a == "--stamp") stamp = v;
    else return Usage();
  }
  if (options.assetsDir.empty() || options.outDir.empty()) return Usage();
  auto start = std::chrono::steady_clock::now();
  // Any change to the tool remakes everything it made.
  options.toolHash = contentgen::HashOfFile("/proc/self/exe");
  contentgen::RunReport report;
  try {
    contentgen::CheckFonts();
    auto plan = contentgen::LoadPlan(options);
    report = contentgen::RunPlan(plan, options, jobs);
  } catch (const contentgen::ContentError& e) {
    std::fprintf(stderr, "contentgen: error: %s\n", e.what());
    return 1;
  }
  for (const auto& e : report.errors) std::fprintf(stderr, "contentgen: error: %s\n", e.c_str());
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("contentgen: %d made, %d up to date, %d old files removed, %.1f s\n", report.built, report.upToDate,
              report.removed, secs);
  if (!report.errors.empty()) return 1;
  if (!stamp.empty()) std::ofstream(stamp) << "ok\n";
  return 0;
}
