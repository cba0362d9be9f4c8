#include "util/version.h"

#include <gtest/gtest.h>

#include <string>

namespace halv::util {
namespace {

// The database form inserts a zero between minor and patch: "3.0.6" is stamped as "3.0.0.6".
TEST(Version, DatabaseFormIsMajorMinorZeroPatch) {
  const std::string version(kVersionText);
  const std::size_t last_dot = version.rfind('.');
  ASSERT_NE(last_dot, std::string::npos);
  ASSERT_NE(version.find('.'), last_dot);
  EXPECT_EQ(std::string(kDbVersionText), version.substr(0, last_dot) + ".0" + version.substr(last_dot));
  EXPECT_EQ(version.find('@'), std::string::npos);
}

}  // namespace
}  // namespace halv::util
