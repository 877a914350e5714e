// What the content build makes: every content table (assets/<group>/
// content.json) becomes a list of jobs, one per picture, voice, sound,
// rig, letter or jigsaw, each knowing the files it writes. Jobs are
// independent, so they run on a pool of threads; each carries a hash of
// everything it is made from (its table entry, the tool itself, the fonts
// and programs it uses), and a job whose hash and files are unchanged since
// the last run is skipped. The Plan owns the parsed tables its jobs read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace contentgen {

struct Job {
  std::string id;                     // "pictures/animals/lion"
  std::string where;                  // the table entry, for messages
  std::string hash;                   // of everything the job is made from
  std::vector<std::string> outputs;   // main files, relative to the output root
  std::function<std::vector<std::string>()> run;  // returns every file written
};

struct Plan {
  std::vector<Job> jobs;
  std::vector<std::unique_ptr<nlohmann::ordered_json>> tables;
};

struct PlanOptions {
  std::string assetsDir;  // source tables
  std::string outDir;     // the build's asset folder
  std::string toolHash;   // changes whenever the tool is rebuilt
  std::string espeak = "espeak-ng";
};

// A hash of a file's bytes (the tool hashes itself for toolHash).
std::string HashOfFile(const std::string& path);

// Reads every table; throws ContentError naming the file and entry at the
// first damaged one.
Plan LoadPlan(const PlanOptions& options);

struct RunReport {
  int built = 0, upToDate = 0, removed = 0;
  std::vector<std::string> errors;
};

// Runs the jobs whose outputs are missing or stale on `threads` threads,
// records them in the cache file in `outDir` and deletes the files of jobs
// that no longer exist.
RunReport RunPlan(Plan& plan, const PlanOptions& options, int threads);

}  // namespace contentgen
