#include "core/globals/paper_size.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace gleaner {
namespace {

// The countries whose locales print on Letter by default.
constexpr std::array kLetterCountries = {
    QLocale::UnitedStates, QLocale::Canada,       QLocale::Mexico,    QLocale::Philippines,
    QLocale::PuertoRico,   QLocale::Chile,        QLocale::Colombia,  QLocale::CostaRica,
    QLocale::Guatemala,    QLocale::Panama,       QLocale::Venezuela, QLocale::ElSalvador,
    QLocale::Nicaragua,    QLocale::DominicanRepublic, QLocale::Belize,
};

}  // namespace

Paper PaperOfLocaleName(std::string_view name) {
  // "ll_CC" before any ".codeset" or "@modifier": only a name with a
  // country says which paper.
  const std::string_view base = name.substr(0, name.find_first_of(".@"));
  if (base.find('_') == std::string_view::npos) return Paper::A4;
  const QLocale locale(QString::fromLatin1(base.data(), static_cast<qsizetype>(base.size())));
  if (locale.language() == QLocale::C) return Paper::A4;
  const bool letter = std::find(kLetterCountries.begin(), kLetterCountries.end(), locale.territory()) !=
                      kLetterCountries.end();
  return letter ? Paper::Letter : Paper::A4;
}

Paper PaperFor(bool printerNamesPaper, std::string_view localeName) {
  // The printer knows what is in its tray; the locale only guesses.
  return printerNamesPaper ? Paper::PrintersOwn : PaperOfLocaleName(localeName);
}

Paper PaperNow(bool printerNamesPaper) {
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return PaperFor(printerNamesPaper, value);
  }
  return PaperFor(printerNamesPaper, "");
}

}  // namespace gleaner
