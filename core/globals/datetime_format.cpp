// FormatDateTime: prints a file time with the format the date/time rule made.
#include "core/globals/globals.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace gleaner {
namespace {

// Must stay lower-case: the comparison lowers the format's letters but not the mark's.
constexpr std::string_view kTwelveHourMark = "am/pm";

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// AT may not exceed text.size(), or the subtraction would wrap and let the loop read past the end.
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[at + i]) != prefix[i]) return false;
  }
  return true;
}

// Looked up before printing starts, because the mark may follow the hour it affects: in
// "h:mmam/pm" the h has to print 1 for 13 before the mark is reached.
bool UsesTwelveHourClock(std::string_view format) {
  for (size_t i = 0; i < format.size(); ++i) {
    if (StartsWithNoCase(format, i, kTwelveHourMark)) return true;
  }
  return false;
}

bool LocalTime(std::time_t t, std::tm& out) {
#ifdef _WIN32
  return localtime_s(&out, &t) == 0;
#else
  return localtime_r(&t, &out) != nullptr;
#endif
}

// One number, two digits wide when the format letter was doubled.
std::string Number(int value, bool twoDigits) {
  char text[16];
  std::snprintf(text, sizeof text, twoDigits ? "%02d" : "%d", value);
  return text;
}

int TwelveHour(int hour) {
  // Midnight and noon both leave 0 and print as 12; 13 gives 1.
  const int h = hour % 12;
  return h == 0 ? 12 : h;
}

// Walks the format once, each step printing one piece and moving at_ past it. The time and locale
// are held by reference and must outlive the object; at_ and out_ are not reset, so Run formats
// once.
class Formatter {
 public:
  Formatter(std::string_view format, const std::tm& time, const DateTimeLocale& locale)
      : format_(format), time_(time), locale_(locale), twelveHour_(UsesTwelveHourClock(format)) {}

  std::string Run() {
    while (at_ < format_.size()) Step();
    return out_;
  }

 private:
  size_t RunLength(char letter) const {
    size_t n = 0;
    while (at_ + n < format_.size() && Lower(format_[at_ + n]) == letter) ++n;
    return n;
  }

  // An unclosed quote takes the rest of the format as text, and at_ then stops at the end instead
  // of one past it.
  void Quoted(char quote) {
    const size_t close = format_.find(quote, at_ + 1);
    const size_t end = close == std::string_view::npos ? format_.size() : close;
    out_.append(format_.substr(at_ + 1, end - at_ - 1));
    at_ = end == format_.size() ? end : end + 1;
  }

  // "am"/"pm" in the letter case the format wrote them in.
  void Meridiem() {
    // Three characters on, past "am/", lies "pm".
    const size_t from = time_.tm_hour < 12 ? at_ : at_ + 3;
    out_.append(format_.substr(from, 2));
    at_ += kTwelveHourMark.size();
  }

  void Field(char letter, size_t count) {
    const bool twoDigits = count >= 2;
    switch (letter) {
      case 'd': out_ += Number(time_.tm_mday, twoDigits); break;
      case 'm':
        // Right after an hour, m means minutes, as in "h:mm".
        out_ += lastField_ == 'h' ? Number(time_.tm_min, twoDigits)
                                  : Number(time_.tm_mon + 1, twoDigits);
        break;
      case 'y':
        // tm_year counts from 1900, so 2024 is held as 124: yy prints 24 and yyyy prints 2024.
        out_ += count <= 2 ? Number(time_.tm_year % 100, true) : Number(time_.tm_year + 1900, false);
        break;
      case 'h':
        out_ += Number(twelveHour_ ? TwelveHour(time_.tm_hour) : time_.tm_hour, twoDigits);
        break;
      case 'n': out_ += Number(time_.tm_min, twoDigits); break;
      case 's': out_ += Number(time_.tm_sec, twoDigits); break;
    }
    // Set by fields alone, so the colon in "h:mm" leaves the hour in place and mm prints minutes;
    // in "dd/mm/yy" the field before mm is d, so it prints the month.
    lastField_ = letter;
    at_ += count;
  }

  void Step() {
    const char c = format_[at_];
    const char letter = Lower(c);
    if (c == '\'' || c == '"') return Quoted(c);
    // Tested before the field letters: otherwise the a would be printed as it stands and the m
    // taken as a month or minutes.
    if (StartsWithNoCase(format_, at_, kTwelveHourMark)) return Meridiem();
    if (std::string_view("dmyhns").find(letter) != std::string_view::npos) {
      return Field(letter, RunLength(letter));
    }
    if (c == '/') {
      out_ += locale_.dateSeparator;
    } else if (c == ':') {
      out_ += locale_.timeSeparator;
    } else {
      out_.push_back(c);
    }
    ++at_;
  }

  std::string_view format_;
  const std::tm& time_;
  const DateTimeLocale& locale_;
  const bool twelveHour_;
  size_t at_ = 0;
  char lastField_ = 0;
  std::string out_;
};

}  // namespace

std::string FormatDateTime(std::string_view format, std::time_t t, const DateTimeLocale& locale) {
  std::tm time{};
  if (!LocalTime(t, time)) return {};
  return Formatter(format, time, locale).Run();
}

}  // namespace gleaner
