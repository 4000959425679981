/*
 * Narrows the known names by mask, then by rules, and sorts last, so only kept names are sorted.
 */
#include "core/walk/flat_listing.h"

#include "core/walk/treescan.h"

namespace gleaner {

void ListFlatFolder(const std::vector<std::string_view>& names, std::string_view mask, const WalkRules* rules,
                    const std::string& path, const NameCollation& collation, NameList& files, NameTally& tally) {
  files.Clear();
  for (const std::string_view name : names) {
    if (MaskMatches(mask, name)) files.Add(name);
  }
  if (rules) {
    const FolderRulesPtr folderRules = rules->Enter(nullptr, -1, path, tally);
    // Filter also takes a list of subfolders; this folder has none, so it gets an empty one.
    NameList noFolders;
    rules->Filter(folderRules.get(), path, files, noFolders, tally);
  }
  files.Sort(collation);
}

}  // namespace gleaner
