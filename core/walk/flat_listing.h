// The files a walk reports from a folder that holds no folders, when the
// names it holds are known without listing it (an archive's members,
// searched as they were unpacked): the same names, in the same order, left
// out by the same rules, as TTreeScanner's walk of that folder gives.
//
// Contract: FILES gets the NAMES that match MASK (MaskMatches) and that
// RULES (null: none) keep, sorted by COLLATION as the walk sorts a
// listing; what the rules leave out goes to TALLY as the walk tells it.
// PATH is the folder's path, ending in '/'. Only rules that need no file
// of the folder itself can be applied (hidden names): the folder is not
// opened, so ignore files in it are not read.
// Failure: none.
// Thread safety: distinct lists and tallies are independent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/walk/name_list.h"
#include "core/walk/walk_rules.h"

namespace gleaner {

void ListFlatFolder(const std::vector<std::string_view>& names, std::string_view mask, const WalkRules* rules,
                    const std::string& path, const NameCollation& collation, NameList& files, NameTally& tally);

}  // namespace gleaner
