// The readable contrast: the WCAG ratio, and the dimmest text colour that
// still reads at 4.5:1 on a light, a dark and a mid-grey base.
#include <gtest/gtest.h>

#include <vector>

#include "core/results/contrast.h"

using namespace gleaner;

namespace {

TEST(Contrast, TheRatioOfTheKnownPairs) {
  struct Case {
    Rgb a, b;
    double ratio;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {255, 255, 255}, 21.0},
      {{255, 255, 255}, {255, 255, 255}, 1.0},
      {{255, 0, 0}, {255, 255, 255}, 4.0},
      {{190, 190, 190}, {255, 255, 255}, 1.86},  // the old context grey on white
      {{128, 128, 128}, {61, 61, 61}, 2.75},     // and on a dark theme's base
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
    EXPECT_NEAR(ContrastRatio(c.b, c.a), c.ratio, 0.01);  // either way round
  }
}

TEST(Contrast, DimmedTextIsAsDimAsStillReadsAndNoDimmer) {
  struct Case {
    Rgb text, base;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {255, 255, 255}},        // light theme
      {{255, 255, 255}, {61, 61, 61}},     // dark theme
      {{238, 238, 236}, {42, 42, 42}},     // another dark one
      {{0, 0, 0}, {128, 128, 128}},        // a mid grey: black reads, barely dimmed
      {{255, 255, 255}, {255, 255, 255}},  // text that never read stays
  };
  for (const Case& c : cases) {
    const Rgb dim = DimmedText(c.text, c.base);
    const double textContrast = ContrastRatio(c.text, c.base);
    if (textContrast < kReadableContrast) {
      EXPECT_EQ(dim, c.text);
      continue;
    }
    EXPECT_GE(ContrastRatio(dim, c.base), kReadableContrast);
    EXPECT_LE(ContrastRatio(dim, c.base), textContrast);
    // One level nearer the base would not read: as dim as it may be.
    const Rgb nearer{dim.red + (c.base.red > dim.red) - (c.base.red < dim.red),
                     dim.green + (c.base.green > dim.green) - (c.base.green < dim.green),
                     dim.blue + (c.base.blue > dim.blue) - (c.base.blue < dim.blue)};
    EXPECT_LT(ContrastRatio(nearer, c.base), kReadableContrast + 0.1);
  }
  // On white, black dims to a grey, visibly lighter than black.
  const Rgb grey = DimmedText({0, 0, 0}, {255, 255, 255});
  EXPECT_GT(grey.red, 100);
}

}  // namespace
