// Our UTF-16/32 decoder: the same UTF-8 as the C library's converter on
// valid text, U+FFFD for each unit that is no character, and the same
// bytes whatever the cuts between calls, the room given and the path taken
// (vectors or the portable loop).
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/encoding/unicode_decode.h"
#include "fixture.h"

namespace gleaner {
namespace {

const char* IconvName(UnicodeForm form) {
  switch (form) {
    case UnicodeForm::Utf16Le: return "UTF-16LE";
    case UnicodeForm::Utf16Be: return "UTF-16BE";
    case UnicodeForm::Utf32Le: return "UTF-32LE";
    case UnicodeForm::Utf32Be: return "UTF-32BE";
  }
  return "";
}

// UNITS (code units, each written whole in FORM's width and order).
std::string Units(UnicodeForm form, const std::vector<uint32_t>& units) {
  const bool wide = form == UnicodeForm::Utf32Le || form == UnicodeForm::Utf32Be;
  const bool big = form == UnicodeForm::Utf16Be || form == UnicodeForm::Utf32Be;
  const int width = wide ? 4 : 2;
  std::string bytes;
  for (uint32_t unit : units) {
    for (int k = 0; k < width; ++k) {
      const int shift = 8 * (big ? width - 1 - k : k);
      bytes += static_cast<char>((unit >> shift) & 0xFF);
    }
  }
  return bytes;
}

// IN decoded in pieces of at most CHUNK bytes of input and ROOM of output,
// the input's end told only with the last piece.
std::string Decode(UnicodeForm form, const std::string& in, size_t chunk, size_t room, bool vectors) {
  std::string out;
  std::string pending;
  std::vector<char> buffer(room);
  size_t fed = 0;
  while (true) {
    const size_t take = std::min(chunk, in.size() - fed);
    pending.append(in, fed, take);
    fed += take;
    const bool final = fed == in.size();
    while (true) {
      const DecodeStep step = DecodeUnicode(form, pending, final, buffer.data(), room, vectors);
      out.append(buffer.data(), step.written);
      pending.erase(0, step.read);
      if (step.read == 0 && step.written == 0) break;
    }
    if (final) {
      EXPECT_TRUE(pending.empty()) << "left unread at the end: " << pending.size();
      return out;
    }
  }
}

constexpr UnicodeForm kForms[] = {UnicodeForm::Utf16Le, UnicodeForm::Utf16Be, UnicodeForm::Utf32Le,
                                  UnicodeForm::Utf32Be};

const std::string kFffd = "\xEF\xBF\xBD";

TEST(UnicodeDecode, UnitsThatAreNoCharacterBecomeOneReplacementEachAndTheTextGoesOn) {
  const std::string ascii40(40, 'a');
  struct Case {
    const char* what;
    bool utf16;  // the case applies to UTF-16 only, else to UTF-32 only; both when `both`
    bool both;
    std::vector<uint32_t> units;
    std::string tail;  // raw bytes after the units
    std::string expected;
  };
  std::vector<uint32_t> longRun(ascii40.begin(), ascii40.end());
  std::vector<uint32_t> runWithLetter = longRun;
  runWithLetter[20] = 0xE9;
  const Case cases[] = {
      {"a long ASCII run", true, true, longRun, "", ascii40},
      {"a letter inside a long run", true, true, runWithLetter,
       "", ascii40.substr(0, 20) + "\xC3\xA9" + ascii40.substr(21)},
      {"two and three bytes", true, true, {0x63, 0x61, 0x66, 0xE9, 0x20ac}, "", "caf\xC3\xA9\xE2\x82\xAC"},
      {"a mark inside the text is dropped", true, true, {0x61, 0xFEFF, 0x62}, "", "ab"},
      {"a surrogate pair", true, false, {0xD834, 0xDD1E, 0x63}, "", "\xF0\x9D\x84\x9E" "c"},
      {"a lone high surrogate", true, false, {0xD834, 0x63}, "", kFffd + "c"},
      {"a lone low surrogate", true, false, {0x61, 0xDD1E, 0x63}, "", "a" + kFffd + "c"},
      {"two high surrogates, then a pair", true, false, {0xD834, 0xD834, 0xDD1E}, "",
       kFffd + "\xF0\x9D\x84\x9E"},
      {"a high surrogate at the end", true, false, {0x61, 0xD834}, "", "a" + kFffd},
      {"an odd last byte", true, false, {0x61}, std::string(1, '\x62'), "a" + kFffd},
      {"a character beyond the planes", false, false, {0x61, 0x110000, 0x62}, "", "a" + kFffd + "b"},
      {"a surrogate's value", false, false, {0xD800, 0x62}, "", kFffd + "b"},
      {"a plane-one character", false, false, {0x1D11E}, "", "\xF0\x9D\x84\x9E"},
      {"a cut last unit", false, false, {0x61}, std::string("\x62\x00", 2), "a" + kFffd},
  };
  for (const Case& c : cases) {
    for (UnicodeForm form : kForms) {
      const bool utf16 = form == UnicodeForm::Utf16Le || form == UnicodeForm::Utf16Be;
      if (!c.both && utf16 != c.utf16) continue;
      const std::string in = Units(form, c.units) + c.tail;
      for (bool vectors : {true, false}) {
        for (size_t chunk : {size_t{1}, size_t{3}, size_t{7}, in.size()}) {
          EXPECT_EQ(Decode(form, in, chunk, 64, vectors), c.expected)
              << c.what << ", " << IconvName(form) << ", chunk " << chunk << (vectors ? "" : ", portable");
        }
      }
      EXPECT_EQ(Decode(form, in, in.size(), kMinDecodeRoom, true), c.expected) << c.what << ", least room";
    }
  }
}

// Text of every kind of character, with ASCII runs of every length around
// the sixteen units a vector step takes.
std::string MixedText(std::mt19937& random) {
  const char* pieces[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E", "\xD0\xBF", "\xE6\x97\xA5", "\t", "\r\n"};
  std::string text;
  for (int i = 0; i < 400; ++i) {
    const size_t run = random() % 40;
    for (size_t k = 0; k < run; ++k) text += static_cast<char>(' ' + random() % 95);
    text += pieces[random() % std::size(pieces)];
  }
  return text;
}

TEST(UnicodeDecode, ValidTextDecodesAsTheCLibraryConverterDoesWhateverTheCuts) {
  std::mt19937 random(20270103);
  for (int round = 0; round < 4; ++round) {
    const std::string utf8 = MixedText(random);
    for (UnicodeForm form : kForms) {
      const std::string in = fixture::Iconv(utf8, IconvName(form), "UTF-8");
      for (bool vectors : {true, false}) {
        for (size_t chunk : {size_t{5}, size_t{31}, size_t{64}, size_t{4096}}) {
          for (size_t room : {kMinDecodeRoom, size_t{17}, size_t{65536}}) {
            ASSERT_EQ(Decode(form, in, chunk, room, vectors), utf8)
                << IconvName(form) << ", chunk " << chunk << ", room " << room << (vectors ? "" : ", portable");
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace gleaner
