// A PostgreSQL server of a test's own, from the Debian packages
// (/usr/lib/postgresql/*/bin): a fresh cluster in a temporary folder,
// reachable only through a Unix socket in that folder, stopped and removed
// with the object. initdb refuses root, so as root the cluster belongs to
// the user "nobody".
#pragma once

#include <string>
#include <vector>

namespace kudak::testing {

class PostgresInstance {
 public:
  PostgresInstance();
  ~PostgresInstance();
  PostgresInstance(const PostgresInstance&) = delete;
  PostgresInstance& operator=(const PostgresInstance&) = delete;

  // False only when the binaries are not installed (tests skip then).
  bool available() const { return !bin_.empty(); }
  bool running() const { return running_; }
  // What went wrong, with the server's own log.
  std::string Problem() const;
  // The libpq connection string of its "postgres" database.
  std::string Connection() const;

  bool Stop();
  bool Start();

 private:
  bool Run(const std::string& tool, const std::vector<std::string>& args);
  std::string bin_, dir_, problem_;
  bool running_ = false;
};

}  // namespace kudak::testing
