// The paper a report is laid out for: Letter where the locale's country
// prints on it (the United States, Canada, Mexico, the Philippines and some
// of Central and South America), A4 everywhere else.
//
// Contract: PaperOfLocaleName reads a locale name as the C library writes
// one ("en_US.UTF-8", "de_DE@euro", "C"); a name without a country ("C",
// "POSIX", "", "en") gives A4, the paper of most of the world. PaperNow
// takes the locale the C library would use for paper (LC_ALL, else
// LC_PAPER, else LANG, as setlocale reads them). Failure: none.
// Window-free.
#pragma once

#include <string_view>

namespace gleaner {

enum class Paper { A4, Letter };

Paper PaperOfLocaleName(std::string_view name);
Paper PaperNow();

}  // namespace gleaner
