// Controls laid out in pixels widen to what their captions need and push
// what stands right of them on their rows, keeping the gaps; at the
// design's widths nothing moves.
#include <gtest/gtest.h>

#include <vector>

#include "core/layout/fit_widths.h"

using namespace gleaner;

namespace {

TEST(FitWidths, WiderCaptionsPushWhatStandsRightOfThemOnTheirRows) {
  const QRect box{8, 10, 100, 20}, field{120, 10, 50, 20}, button{180, 0, 40, 60}, below{120, 40, 50, 20};
  struct Case {
    const char* what;
    std::vector<int> wanted;  // box, field, button, below
    std::vector<QRect> want;
  };
  const std::vector<Case> cases = {
      {"all fit: the design exactly", {90, 50, 0, -5}, {box, field, button, below}},
      {"the box grows: the field and the button move, the row below does not",
       {110, 0, 0, 0}, {{8, 10, 110, 20}, {130, 10, 50, 20}, {190, 0, 40, 60}, below}},
      {"growths add up along a row", {110, 55, 0, 0},
       {{8, 10, 110, 20}, {130, 10, 55, 20}, {195, 0, 40, 60}, below}},
      {"the most a row grew, of two rows", {0, 0, 0, 70},
       {box, field, {200, 0, 40, 60}, {120, 40, 70, 20}}},
      {"the rightmost grows in place", {0, 0, 44, 0}, {box, field, {180, 0, 44, 60}, below}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<FitItem> items = {{box, c.wanted[0]}, {field, c.wanted[1]}, {button, c.wanted[2]},
                                        {below, c.wanted[3]}};
    EXPECT_EQ(FitWidths(items), c.want);
  }
}

TEST(FitWidths, FramesSharingAPixelStillPushAndAHolderDoesNot) {
  // A frame whose last column is the next one's first; a wide strip that
  // reaches past the control on its rows holds it rather than pushes it.
  const std::vector<FitItem> touching = {{{0, 0, 11, 10}, 15}, {{10, 0, 10, 10}, 0}};
  EXPECT_EQ(FitWidths(touching), (std::vector<QRect>{{0, 0, 15, 10}, {14, 0, 10, 10}}));
  const std::vector<FitItem> holding = {{{0, 0, 300, 10}, 320}, {{10, 0, 10, 10}, 0}};
  EXPECT_EQ(FitWidths(holding), (std::vector<QRect>{{0, 0, 320, 10}, {10, 0, 10, 10}}));
}

TEST(HoldingWidth, TheBoxTakesItsWidestChildAndMargin) {
  EXPECT_EQ(HoldingWidth(221, {{8, 18, 169, 17}, {8, 103, 201, 17}}, 4), 221);
  EXPECT_EQ(HoldingWidth(221, {{8, 18, 169, 17}, {8, 103, 275, 17}}, 4), 287);
  EXPECT_EQ(HoldingWidth(221, {}, 4), 221);
}

}  // namespace
