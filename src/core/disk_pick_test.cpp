#include "core/disk_pick.h"

#include <gtest/gtest.h>

namespace morva {
namespace {

// Twelve entries: the numbers take two columns, the names stay aligned.
DiskImage twelveFiles() {
  DiskImage d;
  d.name = "GAMES\xA0";  // a shifted blank inside the header's name shows as a blank
  d.id = "01";
  for (int i = 0; i < 12; ++i) d.entries.push_back({std::string("F").append(std::to_string(i + 1)), 0x82, 17, 0, i});
  d.entries[1] = {"SIXTEEN LETTERS!", 0x81, 17, 1, 300};
  d.entries[2] = {"\xD3 \xA6 LOVE", 0x82, 17, 2, 1};  // a shifted S, checkers
  d.entries[3] = {"ODD", 0x8F, 17, 3, 1};
  return d;
}

TEST(DiskPickTest, RowsLineUpWithTwoDigitNumbers) {
  const std::vector<std::string> rows = diskListRows(twelveFiles());
  ASSERT_EQ(rows.size(), 13u);
  const std::vector<std::string> expected = {
      "  Disk \"GAMES \" 01",
      "  1   \"F1\"                PRG  0 blocks",
      "  2   \"SIXTEEN LETTERS!\"  SEQ  300 blocks",
      "  3   \"S \xB1 LOVE\"          PRG  1 blocks",
      "  4   \"ODD\"               ???  1 blocks",
  };
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 5), expected);
  EXPECT_EQ(rows[12], "  12  \"F12\"               PRG  11 blocks");
}

TEST(DiskPickTest, AnswersThatChooseNoPrgFile) {
  struct Case {
    const char* answer;
    const char* problem;  // empty: chosen
    int index;
  };
  const Case cases[] = {
      {"1", "", 0},
      {"12", "", 11},
      {"012", "", 11},
      {"2", "File 2 is a SEQ file, not a PRG file", -1},
      {"4", "File 4 is a ??? file, not a PRG file", -1},
      {"13", "No file 13 on the disk: give a number from 1 to 12", -1},
      {"0", "No file 0 on the disk: give a number from 1 to 12", -1},
      {"-1", "No file -1 on the disk: give a number from 1 to 12", -1},
      {"1x", "No file 1x on the disk: give a number from 1 to 12", -1},
      {"99999999999", "No file 99999999999 on the disk: give a number from 1 to 12", -1},
  };
  const DiskImage d = twelveFiles();
  for (const Case& c : cases) {
    int index = -1;
    EXPECT_EQ(diskAnswerProblem(d, c.answer, index), c.problem) << c.answer;
    EXPECT_EQ(index, c.index) << c.answer;
  }
  DiskImage tape = d;
  tape.format = ImageFormat::kT64;
  int index = -1;
  EXPECT_EQ(diskAnswerProblem(tape, "13", index), "No file 13 on the tape: give a number from 1 to 12");
}

}  // namespace
}  // namespace morva
