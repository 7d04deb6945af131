#include "host/frame_log.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameHash, IsFnv1aOverRedGreenBlueBytes) {
  const kit::Rgb abc[] = {{'a', 'b', 'c'}};
  EXPECT_EQ(host::fnv1a(abc, 0), 0xcbf29ce484222325u);
  EXPECT_EQ(host::fnv1a(abc, 1), 0xe71fa2190541574bu);
}

}  // namespace
