// The folder tree of the control strip grows with the window past its base
// size, each direction on its own, and stays the base one at and below it.
#include <gtest/gtest.h>

#include <vector>

#include "core/layout/strip_layout.h"

using namespace gleaner;

namespace {

const QRect kTree{1, 5, 220, 148};
const QRect kDrive{1, 152, 220, 22};
const QSize kBase{914, 651};

TEST(StripLayout, TheTreeGrowsOnlyPastTheBase) {
  struct Case {
    QSize client;
    StripLayout want;
  };
  const std::vector<Case> cases = {
      {{914, 651}, {kTree, kDrive, 0, 0}},                                    // the base, exactly
      {{790, 530}, {kTree, kDrive, 0, 0}},                                    // the compact client
      {{1214, 651}, {{1, 5, 320, 148}, {1, 152, 320, 22}, 100, 0}},          // wider only
      {{800, 1051}, {{1, 5, 220, 248}, {1, 252, 220, 22}, 0, 100}},          // taller, narrower
      {{1920, 1040}, {{1, 5, 555, 245}, {1, 249, 555, 22}, 335, 97}},        // maximised-like
      {{915, 654}, {{1, 5, 220, 148}, {1, 152, 220, 22}, 0, 0}},             // a pixel or so: not yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.client.width() << "x" << c.client.height());
    EXPECT_EQ(LayOutStrip(kTree, kDrive, kBase, c.client), c.want);
  }
}

}  // namespace
