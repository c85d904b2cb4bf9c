#include "machine/run_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morva {
namespace {

TEST(RunRecord, CountsWithCommas) {
  const struct {
    uint64_t count;
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1204, "1,204"}, {330481, "330,481"},
               {1234567890123, "1,234,567,890,123"}};
  for (const auto& c : cases) EXPECT_EQ(countText(c.count), c.text);
}

// The same note again is counted, wherever it was first made; past
// kMostNotes different ones, notes are only counted.
TEST(RunRecord, NotesMadeAgainAreCounted) {
  RunRecord record;
  for (int k = 0; k < 1204; ++k) {
    addNote(record, "LOAD \"X\",8: $0801-$9C40");
    addNote(record, "LOAD \"Y\",8: \"file not found\"");
  }
  addNote(record, "SAVE \"Z\",8: not carried out");
  EXPECT_EQ(noteLines(record), (std::vector<std::string>{"LOAD \"X\",8: $0801-$9C40, 1,204 times",
                                                         "LOAD \"Y\",8: \"file not found\", 1,204 times",
                                                         "SAVE \"Z\",8: not carried out"}));
  for (size_t k = 0; k < kMostNotes + 5; ++k) {
    addNote(record, "LOAD \"" + std::to_string(k) + "\",8: \"file not found\"");
  }
  EXPECT_EQ(record.notes.size(), kMostNotes);
  EXPECT_EQ(noteLines(record).back(), "8 further notes of LOAD and SAVE left out");
}

std::string printedAll(RunRecord& record, const std::string& petscii) {
  for (const char ch : petscii) addPrinted(record, static_cast<uint8_t>(ch));
  return record.printed;
}

// A short text is kept whole; a long one keeps its end, from a line start,
// and the case switch in force where that begins.
TEST(RunRecord, PrintedTextKeepsItsEnd) {
  RunRecord shortRun;
  printedAll(shortRun, "HELLO\rWORLD");
  const PrintedEnd whole = printedEnd(shortRun);
  EXPECT_EQ(whole.petscii, "HELLO\rWORLD");
  EXPECT_EQ(whole.leftOut, 0u);

  RunRecord longRun;
  std::string line = "LINE OF TEXT\r";  // 13 characters
  std::string text = "\x0E";            // lower case from the start
  while (text.size() < 100 * kPrintedKept) text += line;
  const std::string printed = printedAll(longRun, text);
  EXPECT_LE(printed.size(), 2 * kPrintedKept);
  const PrintedEnd end = printedEnd(longRun);
  EXPECT_LE(end.petscii.size(), kPrintedKept);
  EXPECT_GT(end.petscii.size(), kPrintedKept - line.size());
  EXPECT_EQ(end.petscii.substr(0, line.size()), line);
  EXPECT_EQ(end.leftOut + end.petscii.size(), text.size());
  EXPECT_EQ(text.substr(text.size() - end.petscii.size()), end.petscii);
  EXPECT_TRUE(end.inLowerCase);

  // Back to upper case after the cut: the switch itself is in the end kept.
  printedAll(longRun, "\x8E" "UPPER\r");
  EXPECT_TRUE(printedEnd(longRun).inLowerCase);
  // One line longer than all that is kept: cut where it must be.
  RunRecord oneLine;
  printedAll(oneLine, std::string(3 * kPrintedKept, 'A'));
  const PrintedEnd cut = printedEnd(oneLine);
  EXPECT_EQ(cut.petscii, std::string(kPrintedKept, 'A'));
  EXPECT_EQ(cut.leftOut, 2 * kPrintedKept);
  EXPECT_FALSE(cut.inLowerCase);
}

}  // namespace
}  // namespace morva
