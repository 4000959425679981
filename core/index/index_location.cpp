/*
 * Maps a folder to the file that holds its index. The file's name follows from the real path
 * alone, so the same folder leads to the same database without any register being kept. IndexFor
 * tries that name for the folder and then for its parents; ListIndexes goes the other way and
 * opens each database in the cache folder to learn which folder it belongs to.
 */
#include "core/index/index_location.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/index/index_store.h"

namespace gleaner {
namespace {

// Databases on disk are found by this value, so a change to the constants or to the order of the
// two steps would orphan existing indexes. The unsigned char keeps bytes above 127 from being
// sign-extended.
uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

std::string DefaultIndexCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string base;
  if (cache != nullptr && cache[0] == '/') {
    base = cache;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr ? home : "") + "/.cache";
  }
  return base + "/Gleaner/index/";
}

std::string RealFolder(const std::string& path) {
  // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  if (!real) return {};
  struct stat st;
  if (stat(real.get(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return real.get();
}

std::string IndexDatabasePath(const std::string& cacheFolder, const std::string& realFolder) {
  char name[32];
  // Sixteen padded digits and ".sqlite" make 23 characters, the length ListIndexes tests for. The
  // cache folder must already end in '/'.
  std::snprintf(name, sizeof name, "%016llx.sqlite", static_cast<unsigned long long>(Fnv1a(realFolder)));
  return cacheFolder + name;
}

FoundIndex IndexFor(const std::string& cacheFolder, const std::string& folder) {
  std::string at = RealFolder(folder);
  while (!at.empty()) {
    // A directory at the database's place is a damaged index: it is found,
    // and reading it says why.
    const std::string database = IndexDatabasePath(cacheFolder, at);
    struct stat st;
    if (stat(database.c_str(), &st) == 0) return {database, at};
    if (at == "/") break;
    const size_t slash = at.rfind('/');
    // From "/a/b" the search goes to "/a" and then "/". Without the case for slash 0 the path
    // would become empty and the root would never be tried.
    at = slash == 0 ? "/" : at.substr(0, slash);
  }
  return {};
}

std::vector<IndexListing> ListIndexes(const std::string& cacheFolder) {
  std::vector<IndexListing> found;
  DIR* dir = opendir(cacheFolder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != 23 || name.compare(16, 7, ".sqlite") != 0) continue;
    IndexListing listing;
    listing.database = cacheFolder + name;
    struct stat st;
    if (stat(listing.database.c_str(), &st) == 0) listing.bytes = static_cast<int64_t>(st.st_size);
    IndexReader reader;
    listing.error = IsFile(listing.database) ? reader.Open(listing.database) : "it is not a file";
    if (listing.error.empty()) {
      listing.folder = reader.Meta().root;
      listing.finishedNs = reader.Meta().finishedNs;
      listing.files = reader.Meta().files;
    }
    found.push_back(std::move(listing));
  }
  closedir(dir);
  // Unreadable databases have an empty folder and so sort first.
  std::sort(found.begin(), found.end(),
            [](const IndexListing& a, const IndexListing& b) { return a.folder < b.folder; });
  return found;
}

}  // namespace gleaner
