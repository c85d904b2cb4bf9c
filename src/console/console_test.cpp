#include "console/console.h"

#include <gtest/gtest.h>

#include "console/scripted_backend.h"

namespace morva {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    con.attach(&backend);
    con.setMode();
  }
  std::string row(int r) const { return con.trimmedRow(con.drawnPage(), r); }
  ScriptedBackend backend;
  Console con;
};

TEST_F(ConsoleTest, WriteMovesATextThatDoesNotFitToTheNextRowWhole) {
  con.locate(1, 75);
  con.write("12345");  // ends on column 79: fits
  EXPECT_EQ(con.cursorRow(), 1);
  EXPECT_EQ(con.cursorColumn(), 80);
  con.write("ab");  // would end on 81: moved whole
  EXPECT_EQ(row(1).substr(74), "12345");
  EXPECT_EQ(row(2), "ab");
  EXPECT_EQ(con.cursorColumn(), 3);
}

TEST_F(ConsoleTest, TextEndingOnColumn80LeavesTheCursorOnColumn1) {
  con.locate(3, 71);
  con.write("0123456789");
  EXPECT_EQ(con.cursorRow(), 4);
  EXPECT_EQ(con.cursorColumn(), 1);
  EXPECT_EQ(row(3).substr(70), "0123456789");
}

TEST_F(ConsoleTest, LongTextContinuesRowByRowFromColumn1) {
  const std::string text(170, 'x');
  con.write(text);
  EXPECT_EQ(row(1), std::string(80, 'x'));
  EXPECT_EQ(row(2), std::string(80, 'x'));
  EXPECT_EQ(row(3), std::string(10, 'x'));
  EXPECT_EQ(con.cursorColumn(), 11);
}

TEST_F(ConsoleTest, LongTextNotOnColumn1StartsOnTheNextRow) {
  con.write("ab");
  con.write(std::string(100, 'y'));
  EXPECT_EQ(row(1), "ab");
  EXPECT_EQ(row(2), std::string(80, 'y'));
  EXPECT_EQ(row(3), std::string(20, 'y'));
}

TEST_F(ConsoleTest, WriteLineOnRow50ScrollsThePage) {
  for (int r = 1; r <= 50; ++r) {
    con.locate(r, 1);
    con.write("row" + std::to_string(r));
  }
  con.locate(50, 1);
  con.writeLine("row50");
  EXPECT_EQ(row(1), "row2");
  EXPECT_EQ(row(49), "row50");
  EXPECT_EQ(row(50), "");
  EXPECT_EQ(con.cursorRow(), 50);
  EXPECT_EQ(con.cursorColumn(), 1);
}

TEST_F(ConsoleTest, ColoursAreKeptPerCell) {
  con.setColor(10);
  con.write("A");
  con.setColor(3);
  con.write("B");
  const Page& p = con.page(0);
  EXPECT_EQ(cellAt(p, 1, 1), (Cell{'A', 10}));
  EXPECT_EQ(cellAt(p, 1, 2), (Cell{'B', 3}));
  EXPECT_EQ(cellAt(p, 1, 3), (Cell{' ', 7}));
}

TEST_F(ConsoleTest, WriteCellsPlacesGlyphsInTheirOwnColoursAsWriteDoes) {
  const Cell cells[] = {{'a', 3}, {'b', 10}, {'c', 14}};
  con.setColor(5);
  con.locate(1, 77);
  con.writeCells(cells);  // ends on column 79: fits
  con.writeCells(cells);  // would end on 82: moved whole
  EXPECT_EQ(row(1).substr(76), "abc");
  EXPECT_EQ(row(2), "abc");
  for (int column = 1; column <= 3; ++column) {
    EXPECT_EQ(cellAt(con.page(con.drawnPage()), 2, column), cells[column - 1]) << column;
  }
  EXPECT_EQ(con.cursorColumn(), 4);
  EXPECT_EQ(con.colour(), 5);  // the colour to write in stays
}

TEST_F(ConsoleTest, WriteNumberHasSignOrBlankAndATrailingBlank) {
  con.writeNumber(12);
  con.writeNumber(-1);
  con.writeNumber(0);
  EXPECT_EQ(con.rowText(0, 1).substr(0, 12), " 12 -1  0   ");
}

TEST_F(ConsoleTest, TabToMovesRightOrToTheNextRow) {
  con.write("abc");
  con.tabTo(23);
  EXPECT_EQ(con.cursorRow(), 1);
  EXPECT_EQ(con.cursorColumn(), 23);
  con.tabTo(23);  // already there: stays
  EXPECT_EQ(con.cursorRow(), 1);
  con.write("x");
  con.tabTo(10);  // past it: next row
  EXPECT_EQ(con.cursorRow(), 2);
  EXPECT_EQ(con.cursorColumn(), 10);
}

TEST_F(ConsoleTest, ReadLineEchoesEditsAndTrims) {
  backend.keys({" ", "a", "b", "x", "\b", "c", " ", std::string("\0H", 2), "\r"});
  const std::string answer = con.readLine("Filename: ");
  EXPECT_EQ(answer, "abc");
  EXPECT_EQ(row(1), "Filename:  abc");
  EXPECT_EQ(con.cursorRow(), 2);
  EXPECT_EQ(con.cursorColumn(), 1);
}

// Typed characters come as UTF-8: the text keeps them, the screen shows
// their code page 437 glyph or "?" where the code page has none.
TEST_F(ConsoleTest, ReadTypedLineKeepsTheTextAndShowsCodePage437) {
  backend.keys({" ", "d", "\xC3\xA9", "\xC3\xB8", "x", "\b", "\xE2\x82\xAC", "\b", "\xC3\xB8", " ", "\r"});
  const TypedLine line = con.readTypedLine("Filename: ");
  EXPECT_EQ(line.text, "d\xC3\xA9\xC3\xB8\xC3\xB8");
  EXPECT_EQ(line.shown, "d\x82??");
  EXPECT_EQ(row(1), "Filename:  d\x82??");
  backend.keys({"\xC3\xA9", "\r"});
  EXPECT_EQ(con.readLine(""), "\x82");
}

TEST_F(ConsoleTest, ReadLineBackspaceAtStartAndEscCancels) {
  backend.keys({"\b", "q", "\x1b"});
  EXPECT_EQ(con.readLine("? "), "");
  backend.keys({"\r"});
  EXPECT_EQ(con.readLine(""), "");
}

TEST_F(ConsoleTest, SleepOrKeyLeavesTheKeyWaiting) {
  backend.keys({"j"});
  con.sleepOrKey(1);
  EXPECT_EQ(backend.clockMs, 0);
  EXPECT_EQ(con.pollKey(), "j");
  EXPECT_EQ(con.pollKey(), "");
}

TEST_F(ConsoleTest, SleepOrKeyTimesOutOnTheClock) {
  con.sleepOrKey(1);
  EXPECT_EQ(backend.clockMs, 1000);
  EXPECT_EQ(con.pollKey(), "");
}

TEST_F(ConsoleTest, PollKeyDoesNotTakeKeysMeantForALaterWait) {
  backend.key("a");
  EXPECT_EQ(con.pollKey(), "");
  backend.typeAhead("\x1b");
  EXPECT_EQ(con.waitKey(), "a");
  EXPECT_EQ(con.pollKey(), "\x1b");
}

TEST_F(ConsoleTest, PagesAreDrawnOutOfSightAndShownWhole) {
  con.write("zero");
  con.setPages(1, 0);
  con.clearScreen();
  con.write("one");
  backend.key("x");
  con.waitKey();
  ASSERT_FALSE(backend.frames.empty());
  const Frame& before = backend.frames.back();
  EXPECT_EQ(cellAt(before.cells, 1, 1).glyph, 'z');
  con.setPages(1, 1);
  backend.key("x");
  con.waitKey();
  EXPECT_EQ(cellAt(backend.frames.back().cells, 1, 1).glyph, 'o');
}

TEST_F(ConsoleTest, PollingShowsNoFrameAndFramesKeepToTheFrameRate) {
  backend.frames.clear();
  for (int i = 0; i < 1000; ++i) {
    con.locate(1, 1);
    con.write(std::to_string(i));
    if (con.frameDue()) con.flush();
    con.pollKey();
  }
  // The fake clock stands still while nothing waits: no frame at all.
  EXPECT_TRUE(backend.frames.empty());
  backend.clockMs += 20;
  con.pollKey();
  EXPECT_TRUE(backend.frames.empty());  // a poll shows nothing, even when a frame is due
  ASSERT_TRUE(con.frameDue());
  con.flush();
  ASSERT_EQ(backend.frames.size(), 1u);
  EXPECT_EQ(cellAt(backend.frames.back().cells, 1, 1).glyph, '9');
  EXPECT_FALSE(con.frameDue());
  backend.clockMs += 15;
  EXPECT_FALSE(con.frameDue());
  backend.clockMs += 1;
  EXPECT_TRUE(con.frameDue());
}

TEST(ConsolePlain, TextBeforeTheScreenModeGoesToStandardOutput) {
  ScriptedBackend backend;
  Console con;
  con.attach(&backend);
  con.writeLine("USAGE");
  con.writeLine("-----");
  con.write("x");
  EXPECT_EQ(backend.plainOutput, "USAGE\n-----\nx");
  EXPECT_FALSE(backend.screenMode);
  EXPECT_TRUE(backend.frames.empty());
}

TEST(ConsolePlain, TextMovedToTheNextRowIsPrintedAfterTheLineBreak) {
  ScriptedBackend backend;
  Console con;
  con.attach(&backend);
  const std::string first(50, 'a');
  const std::string second(40, 'b');
  con.write(first);
  con.write(second);
  EXPECT_EQ(backend.plainOutput, first + "\n" + second);
  EXPECT_EQ(con.cursorRow(), 2);
  EXPECT_EQ(con.cursorColumn(), 41);
}

}  // namespace
}  // namespace morva
