#include "terminal/terminal_check.h"

#include <gtest/gtest.h>

namespace morva {
namespace {

TEST(TerminalCheckTest, NamesWhatATerminalLacks) {
  EXPECT_EQ(terminalShortcoming("xterm"), "");
  EXPECT_EQ(terminalShortcoming("dumb"), "no cursor addressing (terminfo cup)");
  EXPECT_EQ(terminalShortcoming("no-such-terminal-here"), "no terminfo entry");
}

}  // namespace
}  // namespace morva
