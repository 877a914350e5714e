// A process short of file descriptors, for the length of a scope: the
// soft limit is lowered so that exactly `spare` more files can be opened,
// and put back at the end. Descriptors already open stay usable. Nothing
// else in the process may open files meanwhile.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>

namespace kudak::test {

class FewDescriptors {
 public:
  explicit FewDescriptors(int spare) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    // A new descriptor takes the lowest free number below the limit, so the
    // limit goes where `spare` free numbers lie below it.
    rlim_t limit = 0;
    for (int free = 0; limit < saved_.rlim_cur; ++limit) {
      if (free == spare) break;
      if (fcntl(static_cast<int>(limit), F_GETFD) == -1) ++free;
    }
    rlimit low = saved_;
    low.rlim_cur = limit;
    ok_ = setrlimit(RLIMIT_NOFILE, &low) == 0;
  }
  ~FewDescriptors() { setrlimit(RLIMIT_NOFILE, &saved_); }
  FewDescriptors(const FewDescriptors&) = delete;
  FewDescriptors& operator=(const FewDescriptors&) = delete;

  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  bool ok_ = false;
};

}  // namespace kudak::test
