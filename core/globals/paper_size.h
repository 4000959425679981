// The paper a report is laid out for: the printer's own when the print
// system knows the printer and the paper it is loaded with by default;
// otherwise the locale's, Letter where the locale's country prints on it
// (the United States, Canada, Mexico, the Philippines and some of Central
// and South America), A4 everywhere else.
//
// Contract: PaperOfLocaleName reads a locale name as the C library writes
// one ("en_US.UTF-8", "de_DE@euro", "C"); a name without a country ("C",
// "POSIX", "", "en") gives A4, the paper of most of the world. PaperFor
// gives PrintersOwn when PRINTERNAMESPAPER (a printer is known and has a
// default paper of a standard size), else the paper of LOCALENAME.
// PaperNow takes the locale the C library would use for paper (LC_ALL,
// else LC_PAPER, else LANG, as setlocale reads them). Failure: none.
// Window-free: what the printer says is asked by the caller
// (ui/print/ReportPaper.h).
#pragma once

#include <string_view>

namespace gleaner {

enum class Paper { A4, Letter, PrintersOwn };

Paper PaperOfLocaleName(std::string_view name);
Paper PaperFor(bool printerNamesPaper, std::string_view localeName);
Paper PaperNow(bool printerNamesPaper = false);

}  // namespace gleaner
