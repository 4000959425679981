/*
 * Turns a file reading and a request into an edit list, and applies such a list. The search runs
 * over the decoded text, while edits are made in the stored bytes, so `Plan` walks both a line at
 * a time and locates each match in its byte line. A match it cannot locate is counted rather than
 * offered, and a replacement that cannot be encoded refuses the whole file. Changes come out in
 * file order, which `EditedBytes` and `EditedText` depend on. The reader and encoder live in the
 * planner and are reused from one `Plan` to the next.
 */
#include "core/replace/file_plan.h"

#include <algorithm>

#include "core/replace/encode_text.h"
#include "regex/encoding.h"
#include "regex/utf8.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

// A line longer than this is shown as the stretch around its change.
constexpr size_t kShownLine = 400;
// Counted in bytes on each side of the change; `ShownLine` then moves both cuts back to character
// starts.
constexpr size_t kShownAround = 150;

// Steps by whole units from `from`, which must itself be on a unit boundary, so bytes straddling
// two characters are not taken for a line break. In UTF-16BE, 01 00 0A 41 holds 00 0A at offset 1,
// but only offsets 0 and 2 are tested. Returns the size when there is none.
size_t FindUnit(std::string_view bytes, size_t from, std::string_view unit) {
  for (size_t at = from; at + unit.size() <= bytes.size(); at += unit.size()) {
    if (bytes.compare(at, unit.size(), unit) == 0) return at;
  }
  return bytes.size();
}

// Only the first LF decides: "a\r\nb\n" gives "\r\n", and so does a file of mixed breaks that
// starts that way.
std::string_view LineBreakOf(std::string_view text) {
  const size_t lf = text.find('\n');
  return lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

// Empty input counts as ASCII.
bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Moves AT back to the start of the UTF-8 character it is in.
size_t CharStart(std::string_view text, size_t at) {
  while (at > 0 && at < text.size() && rx::IsUtf8Continuation(static_cast<unsigned char>(text[at]))) --at;
  // An `at` equal to the size comes back as it is, since there is no character there to be inside
  // of.
  return at;
}

// LINE shown around [start, end): the whole of a short line, a window of a
// long one; START is made relative to what is shown.
std::string ShownLine(std::string_view line, size_t& start, size_t end) {
  if (line.size() <= kShownLine) return std::string(line);
  // For a 2000-byte ASCII line with the change at [1000, 1005), `from` is 850 and `to` is 1155.
  // `start` becomes 1000 - 850 + 3 = 153, the 3 being the leading dots.
  const size_t from = CharStart(line, start > kShownAround ? start - kShownAround : 0);
  const size_t to = CharStart(line, std::min(line.size(), end + kShownAround));
  std::string shown = from > 0 ? "..." : "";
  start = start - from + shown.size();
  shown.append(line.substr(from, to - from));
  if (to < line.size()) shown += "...";
  return shown;
}

}  // namespace

// An unticked file counts as 0 whatever the ticks of its changes, which keep their own state.
int FilePlan::TickedChanges() const {
  if (!ticked) return 0;
  return static_cast<int>(std::count_if(changes.begin(), changes.end(), [](const Change& c) { return c.ticked; }));
}

// Both members keep converters between calls, so planning many files does not set them up anew for
// each.
struct Planner::Impl {
  FileTextReader reader;
  Encoder encoder;
};

Planner::Planner() : impl_(std::make_unique<Impl>()) {}
Planner::~Planner() = default;

FileTextReader& Planner::Reader() { return impl_->reader; }

// Reads and plans in one step; the reading is dropped afterwards, which is fine because a
// `FilePlan` holds copies and no views into it.
FilePlan Planner::Plan(const std::string& path, const ReplaceRequest& request) {
  const FileText file = impl_->reader.Read(path, request.legacyEncoding);
  return Plan(path, file, request);
}

FilePlan Planner::Plan(const std::string& path, const FileText& file, const ReplaceRequest& request) {
  FilePlan plan;
  plan.path = path;
  plan.fingerprint = file.fingerprint;
  // The fingerprint is copied before this test, so a refused plan still carries whatever the
  // reader had made of it.
  if (!file.refusal.empty()) {
    plan.refusal = file.refusal;
    return plan;
  }
  plan.encoding = file.encoding.encoding;
  plan.encodingLabel = file.encoding.label;
  if (!request.replacement.error.empty()) {
    plan.refusal = request.replacement.error;
    return plan;
  }
  RGrepBlock block;
  if (CompileRGrep(request.pattern, request.caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase, block) != 0) {
    plan.refusal = block.error;
    return plan;
  }
  // These are views into `file`, and match positions are pointers into `text`, so `file` must stay
  // unchanged until the loop ends.
  const std::string_view text = file.text;
  const std::string_view bytes = file.bytes;
  const size_t mark = file.encoding.byteOrderMark;
  const std::string_view unit = LineBreakUnit(plan.encoding);
  const std::string_view lineBreak = LineBreakOf(text);
  // The matched bytes need checking only where the text was taken over undecoded and the searches
  // run in UTF-8; in an 8-bit locale any byte is a character.
  const bool checkUtf8 = file.textIsBytes && rx::ResolvedEncoding() == rx::Encoding::Utf8;
  Encoder& encoder = impl_->encoder;
  const auto encode = [&](std::string_view part) {
    return encoder.Encode(part, plan.encoding, request.legacyEncoding);
  };

  // Two cursors follow, one over the text's lines and one over the stored lines. They advance
  // together, so the byte line always holds the text line's content; the byte one starts past the
  // mark.
  int32_t line = 1;
  size_t textLine = 0;
  size_t textLineEnd = std::min(text.find('\n'), text.size());
  size_t byteLine = mark;
  size_t byteLineEnd = FindUnit(bytes, mark, unit);
  int notOffered = 0;
  bool becomesUtf8 = false;
  std::optional<bool> ascii;
  const char* from = text.data();
  while (from <= text.data() + text.size() && RGrep(text, from, block) == 1) {
    const size_t start = static_cast<size_t>(block.matchStart - text.data());
    const size_t end = static_cast<size_t>(block.matchEnd - text.data());
    from = block.matchEnd;
    // A match starting on the LF itself belongs to the line that LF ends, hence `>`. In "ab\ncd" a
    // match at 3 is past the first line's end, 2, so the line becomes [3, 5) and the number 2.
    while (start > textLineEnd && textLineEnd < text.size()) {
      textLine = textLineEnd + 1;
      textLineEnd = std::min(text.find('\n', textLine), text.size());
      byteLine = std::min(byteLineEnd + unit.size(), bytes.size());
      byteLineEnd = FindUnit(bytes, byteLine, unit);
      ++line;
    }
    const std::string_view matched = text.substr(start, end - start);
    std::string_view lineText = text.substr(textLine, textLineEnd - textLine);
    // The CR of a CRLF is hidden from the preview, unless the match takes it in, because the marks
    // must then cover it.
    if (!lineText.empty() && lineText.back() == '\r' && end <= textLineEnd - 1) lineText.remove_suffix(1);

    // Where the match's text was read from in the stored bytes.
    int64_t byteStart = -1;
    int64_t byteLength = 0;
    if (file.textIsBytes) {
      if (!checkUtf8 || rx::IsValidUtf8(matched)) {
        // Text offsets leave the mark out and stored offsets include it: after a 3-byte mark, text
        // offset 10 is byte 13.
        byteStart = static_cast<int64_t>(start + mark);
        byteLength = static_cast<int64_t>(matched.size());
      }
    } else {
      // The position is found by encoding the text before the match and comparing it with the
      // stored line. In UTF-16LE, a match on "c" in "abc" has 4 bytes before it. If the front of
      // the line does not encode back to its bytes, the distance is measured from the line's end
      // instead. Either way the match's own bytes must agree too, or `byteStart` stays -1.
      const std::string_view lineBytes = bytes.substr(byteLine, byteLineEnd - byteLine);
      const EncodedText middle = encode(matched);
      const EncodedText before = encode(text.substr(textLine, start - textLine));
      const EncodedText after = encode(text.substr(end, textLineEnd - end));
      if (middle.ok && before.ok && lineBytes.substr(0, before.bytes.size()) == before.bytes &&
          lineBytes.substr(before.bytes.size(), middle.bytes.size()) == middle.bytes) {
        byteStart = static_cast<int64_t>(byteLine + before.bytes.size());
      } else if (middle.ok && after.ok && lineBytes.size() >= after.bytes.size() + middle.bytes.size() &&
                 lineBytes.substr(lineBytes.size() - after.bytes.size()) == after.bytes &&
                 lineBytes.substr(lineBytes.size() - after.bytes.size() - middle.bytes.size(),
                                  middle.bytes.size()) == middle.bytes) {
        byteStart = static_cast<int64_t>(byteLine + lineBytes.size() - after.bytes.size() - middle.bytes.size());
      }
      byteLength = static_cast<int64_t>(middle.bytes.size());
    }
    if (byteStart < 0) {
      ++notOffered;
      continue;
    }

    Change change;
    change.offset = byteStart;
    change.length = byteLength;
    change.line = line;
    change.textOffset = static_cast<int64_t>(start);
    change.textLength = static_cast<int64_t>(matched.size());
    change.newText = request.replacement.Expand(matched, lineBreak);
    EncodedText put = encode(change.newText);
    if (!put.ok) {
      // One replacement that cannot be encoded drops the changes already collected, so a file is
      // never offered in part.
      plan.changes.clear();
      plan.refusal = put.error.empty() ? "it cannot be written in " + plan.encodingLabel + ": '" + put.unencodable + "'"
                                       : put.error;
      return plan;
    }
    change.newBytes = std::move(put.bytes);
    // Only a file without a mark can change its apparent encoding this way. The whole-file scan is
    // put off until a non-ASCII replacement turns up, and its answer is kept for later matches.
    if (plan.encoding == TextEncoding::Utf8 && !IsAscii(change.newBytes)) {
      if (!ascii) ascii = IsAscii(bytes);
      becomesUtf8 = becomesUtf8 || *ascii;
    }
    size_t shownStart = start - textLine;
    change.oldLine = ShownLine(lineText, shownStart, end - textLine);
    change.oldMark = static_cast<int32_t>(shownStart);
    change.oldMarkLength = static_cast<int32_t>(matched.size());
    // Each change is previewed alone: other matches on the same line appear in `newLine` with
    // their old text. What precedes the change is the same in both lines, so the marks start at
    // the same offset.
    change.newLine = change.oldLine;
    change.newLine.replace(shownStart, matched.size(), change.newText);
    change.newMark = change.oldMark;
    change.newMarkLength = static_cast<int32_t>(change.newText.size());
    plan.changes.push_back(std::move(change));
  }
  if (notOffered > 0) {
    plan.warnings.push_back(std::to_string(notOffered) +
                            (notOffered == 1 ? " match is" : " matches are") +
                            " not offered: the bytes there are not valid " +
                            (plan.encodingLabel.empty() ? std::string("UTF-8") : plan.encodingLabel));
  }
  if (becomesUtf8) plan.warnings.push_back("becomes UTF-8: the file is plain ASCII and the replacement is not");
  // When every match was withheld, the warning above explains the empty list, and this refusal
  // would be untrue.
  if (plan.changes.empty() && plan.refusal.empty() && notOffered == 0) plan.refusal = kFindsNothingNow;
  return plan;
}

namespace {

// Copies the stretches between ticked changes and puts the new content in their place. Offsets
// must ascend without overlap, or `offset - at` would wrap round. For "abcabc" with (0, 1, "X")
// and (3, 1, "YY") the result is "XbcYYbc".
template <typename OffsetOf, typename LengthOf, typename NewOf>
std::string Edited(std::string_view original, const std::vector<Change>& changes, OffsetOf offsetOf,
                   LengthOf lengthOf, NewOf newOf) {
  std::string out;
  out.reserve(original.size());
  size_t at = 0;
  for (const Change& change : changes) {
    if (!change.ticked) continue;
    const size_t offset = static_cast<size_t>(offsetOf(change));
    out.append(original.substr(at, offset - at));
    out.append(newOf(change));
    at = offset + static_cast<size_t>(lengthOf(change));
  }
  // `substr` throws when its start lies past the end, so the start is held to the size.
  out.append(original.substr(std::min(at, original.size())));
  return out;
}

}  // namespace

// `original` must be the whole stored file with its mark, since the offsets count from the file's
// first byte.
std::string EditedBytes(std::string_view original, const std::vector<Change>& changes) {
  return Edited(
      original, changes, [](const Change& c) { return c.offset; }, [](const Change& c) { return c.length; },
      [](const Change& c) -> const std::string& { return c.newBytes; });
}

std::string EditedText(std::string_view text, const std::vector<Change>& changes) {
  return Edited(
      text, changes, [](const Change& c) { return c.textOffset; }, [](const Change& c) { return c.textLength; },
      [](const Change& c) -> const std::string& { return c.newText; });
}

}  // namespace gleaner
