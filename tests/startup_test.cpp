// Start-up and the input loop, through the real binary.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

TEST(Startup, UnknownLinesAreEchoedWithTheirLineEnd) {
  const EngineRun run = runEngine("hello\nquit\nhello again\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "UNKNOWN COMMAND: hello\n\n");
}

TEST(Startup, EndOfInputEndsTheProgramWithoutRepeatingTheLastLine) {
  EngineRun run = runEngine("hello\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "UNKNOWN COMMAND: hello\n\n");
  run = runEngine("hello");  // last line without a line end
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "UNKNOWN COMMAND: hello\n");
  run = runEngine("");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
}

TEST(Startup, LongLinesArriveInPiecesOf254Characters) {
  const std::string longLine(300, 'z');
  const EngineRun run = runEngine(longLine + "\nquit\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "UNKNOWN COMMAND: " + std::string(254, 'z') + "\n" + "UNKNOWN COMMAND: " +
                         std::string(46, 'z') + "\n\n");
}
