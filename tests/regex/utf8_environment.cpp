// The tests read patterns and texts as UTF-8 unless a test says otherwise,
// whatever locale the test program happens to start in.
#include <gtest/gtest.h>

#include "regex/ygrep.h"

namespace {

class Utf8Environment : public ::testing::Environment {
 public:
  void SetUp() override { SetRGrepEncoding(RGrepEncoding::Utf8); }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new Utf8Environment);

}  // namespace
