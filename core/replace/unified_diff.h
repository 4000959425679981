// A preview as `diff -u` prints one: the command line's Replace without
// --apply, so a script can read, check or apply it with the usual tools.
//
// Contract: UnifiedDiff gives, for one planned file, the "--- PATH" and
// "+++ PATH" header (the file's own path on both, no times) and its hunks,
// each with up to three lines of context, neighbouring hunks joined as diff
// joins them. The lines are the file's text (file_text.h): for UTF-8 its
// bytes, CRs of CR LF included; for other encodings the text decoded, which
// is what a reader can read. The new lines are the ticked changes made
// (file_plan.h EditedText), the very changes Apply writes. A last line
// without a line break is followed by "\ No newline at end of file". A plan
// with no ticked change gives nothing.
//
// Failure: none. Pure function.
#pragma once

#include <string>
#include <string_view>

#include "core/replace/file_plan.h"

namespace gleaner {

std::string UnifiedDiff(const FilePlan& plan, std::string_view text);

}  // namespace gleaner
