// The date/time rule: which display format result rows use for file times.
#include "core/globals/globals.h"

#include <cctype>
#include <string>

namespace gleaner {
namespace {

constexpr std::string_view kTimePart = "  h:mm";
constexpr std::string_view kTwelveHourMark = "am/pm";
constexpr std::string_view kDayFirst = "dd/mm/yy";

std::string_view DateOrderOfLetter(char upperFirst) {
  switch (upperFirst) {
    case 'M': return "mm/dd/yy";
    case 'D': return "dd/mm/yy";
    case 'Y': return "yy/mm/dd";
    default: return {};
  }
}

// For short date formats that start with something else ("gg yyyy/M/d",
// "'Day' d.M.yy"): the order in which day, month and year first appear.
std::string DateOrderOfFields(std::string_view shortDate) {
  std::string order;
  char quote = 0;
  for (char c : shortDate) {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    const char field = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((field == 'd' || field == 'm' || field == 'y') && order.find(field) == std::string::npos) {
      order.push_back(field);
    }
  }
  if (order.size() != 3) return std::string(kDayFirst);
  std::string date;
  for (char field : order) {
    if (!date.empty()) date.push_back('/');
    date.append(2, field);
  }
  return date;
}

std::string DateOrder(std::string_view shortDate) {
  if (shortDate.empty()) return std::string(kDayFirst);
  const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(shortDate[0])));
  const std::string_view byLetter = DateOrderOfLetter(first);
  return byLetter.empty() ? DateOrderOfFields(shortDate) : std::string(byLetter);
}

}  // namespace

void ApplyDateTimeRule(MainGlobals& globals, const DateTimeLocale& locale) {
  std::string format = DateOrder(locale.shortDateFormat);
  format.append(kTimePart);
  if (!locale.timeFormat.empty() && locale.timeFormat[0] == 'h') format.append(kTwelveHourMark);
  globals.DateTimeFormat = format;
}

}  // namespace gleaner
