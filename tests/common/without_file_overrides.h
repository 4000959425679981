// Lets a test meet permission bits as an ordinary user does, also when the
// tests run as root: WithoutFileOverrides takes CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH out of the calling thread's effective set and puts
// them back when the scope ends (they stay in the permitted set, so no
// privilege is needed either way). For a user without them it changes
// nothing.
//
// Capabilities belong to a thread: threads started inside the scope inherit
// the lowered set, threads already running keep theirs. Make the object
// before the code under test starts its threads.
//
// Throws std::runtime_error when the kernel refuses to read or lower the
// set. PermissionBitsAreBypassed says whether mode bits still fail to stop
// the calling thread (a file system that ignores them, another capability);
// a test that needs them skips then.
#pragma once

#include <dirent.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace gleaner::fixture {

class WithoutFileOverrides {
 public:
  WithoutFileOverrides() {
    if (syscall(SYS_capget, &header_, saved_) != 0) throw std::runtime_error("capget failed");
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (syscall(SYS_capset, &header_, lowered) != 0) throw std::runtime_error("capset failed");
  }
  ~WithoutFileOverrides() { syscall(SYS_capset, &header_, saved_); }
  WithoutFileOverrides(const WithoutFileOverrides&) = delete;
  WithoutFileOverrides& operator=(const WithoutFileOverrides&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
};

// Probes with a folder of mode 0 made inside `folder` and removed again.
// It opens the folder rather than asking access(): access() answers for the
// real user, and for a real root with the whole permitted set, so it would
// not see the overrides dropped above.
inline bool PermissionBitsAreBypassed(const std::string& folder) {
  const std::string probe =
      folder + (folder.empty() || folder.back() != '/' ? "/" : "") + "permission-probe";
  if (mkdir(probe.c_str(), 0) != 0) throw std::runtime_error("cannot make " + probe);
  DIR* opened = opendir(probe.c_str());
  const bool bypassed = opened != nullptr;
  if (opened != nullptr) closedir(opened);
  rmdir(probe.c_str());
  return bypassed;
}

}  // namespace gleaner::fixture
