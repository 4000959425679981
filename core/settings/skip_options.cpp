/*
 * Reads the options that decide which files a search skips, checks the stored dates, and turns the
 * options back into named values. ReadSkipOptions fetches each value through a small reader for
 * its kind, which puts a neutral value in place of a missing or unusable one and adds a sentence
 * to the caller's error list for the unusable one. Dates stay text in the options; ParseLocalDate
 * serves here as the check and gives callers the moment a date stands for.
 */
#include "core/settings/skip_options.h"

#include <cctype>

#include "core/settings/stored_bounds.h"

namespace gleaner {
namespace {

// Missing means off without a message; another type means off with one. An integer goes through
// Bounded first, and what comes back counts as on unless it is 0.
bool ReadSwitch(const RegKey& key, std::string_view name, std::vector<std::string>& errors) {
  const RegValue* value = key.Find(name);
  if (value == nullptr) return false;
  if (value->type != RegDataType::Integer) {
    errors.push_back(InvalidDataTypeText(name));
    return false;
  }
  return Bounded(name, static_cast<int32_t>(value->integer), errors) != 0;
}

int ReadKB(const RegKey& key, std::string_view name, std::vector<std::string>& errors) {
  const RegValue* value = key.Find(name);
  if (value == nullptr) return 0;
  if (value->type != RegDataType::Integer) {
    errors.push_back(InvalidDataTypeText(name));
    return 0;
  }
  return Bounded(name, static_cast<int32_t>(value->integer), errors);
}

std::string ReadDate(const RegKey& key, std::string_view name, std::vector<std::string>& errors) {
  StringRead read = ReadString(key, name);
  if (read.error) {
    errors.push_back(*read.error);
    return {};
  }
  // Empty text is a valid stored state, no limit, and passes without an error. A good date is
  // returned as written, not as a time, so saving it again does not change it.
  if (read.text.empty() || ParseLocalDate(read.text)) return read.text;
  errors.push_back("The stored value of '" + std::string(name) + "' (" + read.text +
                   ") is not a date written YYYY-MM-DD; no date limit is used.");
  return {};
}

}  // namespace

std::optional<std::time_t> ParseLocalDate(std::string_view text, int laterDays) {
  // The fixed length also guards the reads below: with exactly ten characters, every index NUMBER
  // uses is inside the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto number = [&](size_t from, size_t length) {
    int value = 0;
    for (size_t i = from; i < from + length; ++i) {
      // The -1 needs no test of its own, since the lower limits for year, month and day all reject
      // it; "2024-0x-10" fails as month -1.
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  if (year < 1970 || month < 1 || month > 12 || day < 1) return std::nullopt;
  // February is listed with 29 days, and the leap test then refuses the 29th in other years:
  // 2024-02-29 and 2000-02-29 pass, 2023-02-29 and 2100-02-29 do not.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) return std::nullopt;
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  // Added only after the written day has passed its check, because mktime carries an overflowing
  // day into the next month: 2024-02-28 with laterDays 2 becomes day 30, which is 1 March.
  local.tm_mday = day + laterDays;
  // Lets mktime work out whether summer time applies on that date; a fixed 0 would put midnight an
  // hour off on summer dates.
  local.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&local);
  if (midnight == static_cast<std::time_t>(-1)) return std::nullopt;
  return midnight;
}

SkipOptions ReadSkipOptions(const RegKey* key, std::vector<std::string>& errors) {
  SkipOptions options;
  if (key == nullptr) return options;
  options.SkipGitIgnored = ReadSwitch(*key, kSkipGitIgnoredValue, errors);
  options.SkipDotIgnore = ReadSwitch(*key, kSkipDotIgnoreValue, errors);
  options.SkipHidden = ReadSwitch(*key, kSkipHiddenValue, errors);
  // With a wrong type the text is empty, so the move below leaves no folders excluded and the
  // reading goes on.
  StringRead folders = ReadString(*key, kExcludeFoldersValue);
  if (folders.error) errors.push_back(*folders.error);
  options.ExcludeFolders = std::move(folders.text);
  options.MinSizeKB = ReadKB(*key, kMinSizeKBValue, errors);
  options.MaxSizeKB = ReadKB(*key, kMaxSizeKBValue, errors);
  options.ModifiedAfter = ReadDate(*key, kModifiedAfterValue, errors);
  options.ModifiedBefore = ReadDate(*key, kModifiedBeforeValue, errors);
  return options;
}

// Names and types must match those in ReadSkipOptions. Unset options are written too, as 0 or
// empty text, so a limit that was cleared replaces the one stored before.
std::vector<std::pair<std::string_view, RegValue>> SkipOptionsValues(const SkipOptions& options) {
  return {{kSkipGitIgnoredValue, RegValue::Integer(options.SkipGitIgnored ? 1 : 0)},
          {kSkipDotIgnoreValue, RegValue::Integer(options.SkipDotIgnore ? 1 : 0)},
          {kSkipHiddenValue, RegValue::Integer(options.SkipHidden ? 1 : 0)},
          {kExcludeFoldersValue, RegValue::String(options.ExcludeFolders)},
          {kMinSizeKBValue, RegValue::Integer(options.MinSizeKB)},
          {kMaxSizeKBValue, RegValue::Integer(options.MaxSizeKB)},
          {kModifiedAfterValue, RegValue::String(options.ModifiedAfter)},
          {kModifiedBeforeValue, RegValue::String(options.ModifiedBefore)}};
}

}  // namespace gleaner
