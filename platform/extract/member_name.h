// Turns a member's stored name into the file name it is unpacked under.
//
// Contract: SafeMemberFileName cuts the name to what follows its last '/'
// or '\', so inner folders are dropped and the result never holds a path
// separator. Empty results, "." and ".." give std::nullopt: such members are
// not written.
//
// Flattening makes names collide ("a/x.txt", "b/x.txt", "c/X.TXT", or the
// same name twice), and a later member must not replace an earlier one:
// NumberedMemberName gives the N-th member of a name "x (N).txt" (the
// number before the extension; "notes (N)" without one), cut short at a
// character boundary so it still fits one path component. NameKey is what
// two names must share to collide: their bytes with ASCII letters folded,
// since a name is also looked for again with a mask that ignores case.
// FitMemberName cuts a name longer than one path component takes (255
// bytes) at a character boundary, keeping its extension, so the member is
// still unpacked and searched instead of failing its archive.
//
// MemberNames hands out the names of one archive's members: a member whose
// (fitted) name no earlier member took keeps it; one that collides takes
// the first numbered name that no member of the archive holds (every name
// Reserved beforehand), no earlier member took and nothing in the folder
// has, so a renamed member never takes a real member's name; the numbers of
// one name are tried on from where its last collision stopped, so a name
// shared by many members costs each of them about one try. Take says why
// a name differs from the stored one, for the message that tells it.
// Failure: none beyond std::nullopt.
// Thread safety: the functions are pure; a MemberNames serves one extraction.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace gleaner {

std::optional<std::string> SafeMemberFileName(std::string_view storedName);

std::string NumberedMemberName(const std::string& name, unsigned n, size_t maxBytes = 255);

std::string NameKey(std::string_view name);

std::string FitMemberName(const std::string& name, size_t maxBytes = 255);

class MemberNames {
 public:
  // A flattened name some member of the archive holds, known before any
  // member is unpacked (where the archive can be listed first).
  void Reserve(const std::string& name);
  // The name to unpack under for a member whose flattened name is NAME;
  // HELD tells whether the folder already has a name. *WHY is empty when
  // the name is kept, else the reason it changed.
  std::string Take(const std::string& name, const std::function<bool(const std::string&)>& held,
                   std::string* why);

 private:
  std::unordered_set<std::string> reserved_;  // NameKey of every member's name
  std::unordered_set<std::string> taken_;     // NameKey of every name handed out
  // Per NameKey of a colliding name, the number its next collision tries first.
  std::unordered_map<std::string, unsigned> nextNumber_;
};

}  // namespace gleaner
