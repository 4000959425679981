// The date/time display format follows the locale each time the main
// window becomes the active window.
#include <QTest>

#include "core/globals/locale_formats.h"
#include "ui/ui_fixture.h"

namespace gleaner::testing {
namespace {

// Follows a locale on its way to the displayed format. DateTimeLocaleOf takes the short date
// format and the separators from a QLocale; the main window gets that result through its
// environment and rebuilds DateTimeFormat from it whenever it becomes active.
TEST(LocaleFormats, TakesQtsFormatsAndTheirSeparators) {
  struct Case { const char* locale; const char* date; const char* dateSep; const char* timeSep; };
  for (const Case& c : {Case{"en_US", "M/d/yy", "/", ":"}, Case{"de_DE", "dd.MM.yy", ".", ":"},
                        Case{"sv_SE", "yyyy-MM-dd", "-", ":"}, Case{"C", "d MMM yyyy", "/", ":"}}) {
    SCOPED_TRACE(c.locale);
    const DateTimeLocale locale = DateTimeLocaleOf(QLocale(c.locale));
    EXPECT_EQ(locale.shortDateFormat, c.date);
    EXPECT_EQ(locale.dateSeparator, c.dateSep);
    EXPECT_EQ(locale.timeSeparator, c.timeSep);
  }
}

// ASSERT_TRUE leaves just this helper on failure; the calling test goes on.
void Activate(QWidget* window) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST(DateTimeFormat, IsRebuiltFromTheLocaleAtEveryActivation) {
  QLocale current("en_US");
  MainformEnvironment environment = ScreenOf({1024, 768});
  // Captured by reference, so assigning to current changes what the window reads at its next
  // activation.
  environment.dateTimeLocale = [&current] { return DateTimeLocaleOf(current); };
  TfrmMain frm(environment);
  EXPECT_EQ(frm.Globals().DateTimeFormat, "");  // nothing before the first activation
  QWidget other;
  other.show();
  frm.show();

  struct Case { const char* locale; const char* format; };
  // The repeated en_US shows that a rebuild replaces the text and does not append to it.
  for (const Case& c : {Case{"en_US", "mm/dd/yy  h:mmam/pm"}, Case{"en_US", "mm/dd/yy  h:mmam/pm"},
                        Case{"de_DE", "dd/mm/yy  h:mm"}, Case{"sv_SE", "yy/mm/dd  h:mm"},
                        Case{"ja_JP", "yy/mm/dd  h:mm"}, Case{"en_GB", "dd/mm/yy  h:mm"}}) {
    SCOPED_TRACE(c.locale);
    current = QLocale(c.locale);
    // The other window must take the activation first, or activating frm again would change
    // nothing.
    Activate(&other);
    EXPECT_NE(frm.Globals().DateTimeFormat, "") << "set by the activation before";
    Activate(&frm);
    EXPECT_EQ(frm.Globals().DateTimeFormat, c.format);
  }
}

}  // namespace
}  // namespace gleaner::testing
