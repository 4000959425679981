// The main window's lists below their base size: the two lists give up the
// height first, keeping their proportion and their least height, every band
// gives up width, and nothing goes below LeastClient.
#include <gtest/gtest.h>

#include <vector>

#include "core/layout/lists_layout.h"

using namespace gleaner;

namespace {

ListsLayout DesignBase() {
  ListsLayout base;
  base.client = {914, 651};
  base.files = {0, 0, 914, 193};
  base.label = {8, 201, 67, 16};
  base.lines = {0, 224, 914, 215};
  base.bottom = {0, 441, 915, 180};
  base.status = {0, 621, 914, 30};
  base.split = SplitBarIn(base);
  return base;
}

TEST(ListsLayoutSmaller, TheListsGiveUpTheirHeightAndEveryBandItsWidth) {
  const ListsLayout base = DesignBase();
  const ListsSplit split{193, 215};
  EXPECT_EQ(LeastClient(base), QSize(1, 651 - 408 + 2 * kMinListHeight));
  struct Case {
    QSize client;
    QSize laidOut;  // the client it is laid out for
  };
  const std::vector<Case> cases = {
      {{790, 530}, {790, 530}},   // the compact window's client
      {{790, 400}, {790, 400}},   // room for both lists at their least
      {{790, 200}, {790, 339}},   // below that: the least
      {{914, 651}, {914, 651}},   // the base, exactly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.client.height());
    const ListsLayout out = LayOutLists(base, c.client, split);
    EXPECT_EQ(out.client, c.laidOut);
    EXPECT_GE(out.files.height(), kMinListHeight);
    EXPECT_GE(out.lines.height(), kMinListHeight);
    EXPECT_EQ(out.files.height() + out.lines.height(), 408 - (651 - c.laidOut.height()));
    EXPECT_EQ(out.files.width(), c.laidOut.width());
    EXPECT_EQ(out.lines.width(), c.laidOut.width());
    EXPECT_EQ(out.bottom.height(), 180);
    EXPECT_EQ(out.bottom.top(), 441 - (651 - c.laidOut.height()));
    EXPECT_EQ(out.status.bottom(), c.laidOut.height() - 1);
    EXPECT_EQ(out.lines.top(), out.files.bottom() + 1 + 31);
    if (c.laidOut == base.client) {
      EXPECT_EQ(out.files, base.files);
      EXPECT_EQ(out.lines, base.lines);
    }
  }
  // The proportion of the split holds while both lists have room.
  const ListsLayout shorter = LayOutLists(base, {790, 530}, split);
  EXPECT_NEAR(shorter.files.height() * 215.0 / shorter.lines.height(), 193, 2);
}

}  // namespace
