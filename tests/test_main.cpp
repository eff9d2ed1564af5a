// Unit-test entry: builds the engine's tables once, as start-up does.
#include <gtest/gtest.h>

#include "driver/startup.h"

int main(int argc, char** argv) {
  initCoreTables();
  initLateTables();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
