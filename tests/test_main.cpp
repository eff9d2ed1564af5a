// Unit-test entry: builds the engine's tables once, as start-up does.
#include <gtest/gtest.h>

#include <csignal>

#include "driver/startup.h"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);  // an engine that died must fail a test, not end the run
  initCoreTables();
  initLateTables();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
