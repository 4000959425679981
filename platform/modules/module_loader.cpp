/*
 * Finds a module file relative to the running program, loads it with dlopen and calls its entry
 * function for a table of functions. LoadModuleTable remembers each outcome in a map under a
 * mutex, so Load runs once for each pair of file and entry.
 */
#include "platform/modules/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <mutex>

namespace gleaner {

namespace {

// The program's own folder, from the link the kernel keeps to it.
std::string ProgramFolder() {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the length it returns.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  std::string folder(path, static_cast<size_t>(length));
  // The slash is kept: "/usr/bin/app" gives "/usr/bin/", ready for a relative path.
  return folder.substr(0, folder.rfind('/') + 1);
}

struct Loaded {
  const void* table = nullptr;
  std::string why;
};

Loaded Load(const std::string& fileName, const std::string& entry) {
  Loaded loaded;
  const std::string candidate = ModuleFile(fileName.c_str(), &loaded.why);
  if (!candidate.empty()) {
    // The handle is not closed, because the table returned points into the module.
    void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      loaded.why = dlerror();
      return loaded;
    }
    using Entry = const void* (*)();
    const auto function = reinterpret_cast<Entry>(dlsym(handle, entry.c_str()));
    if (function) loaded.table = function();
    if (!loaded.table) loaded.why = fileName + " has no " + entry + " in it";
  }
  return loaded;
}

}  // namespace

std::string ModuleFile(const char* fileName, std::string* why) {
  const std::string folder = ProgramFolder();
  for (const char* relative : {GLEANER_MODULES_FROM_BUILD, GLEANER_MODULES_FROM_INSTALL}) {
    const std::string candidate = folder + relative + "/" + fileName;
    if (access(candidate.c_str(), F_OK) == 0) return candidate;
  }
  if (why) *why = std::string(fileName) + " is not installed beside the program";
  return std::string();
}

const void* LoadModuleTable(const char* fileName, const char* entry, std::string* why) {
  static std::mutex mutex;
  static std::map<std::string, Loaded> modules;
  std::lock_guard<std::mutex> lock(mutex);
  const std::string key = std::string(fileName) + '/' + entry;
  auto found = modules.find(key);
  // A failure is stored too: later calls get the same null and reason without another try.
  if (found == modules.end()) found = modules.emplace(key, Load(fileName, entry)).first;
  if (!found->second.table && why) *why = found->second.why;
  return found->second.table;
}

}  // namespace gleaner
