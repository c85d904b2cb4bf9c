#include "browse/label_import_prompt.h"

#include <sys/stat.h>

#include "browse/prompt.h"
#include "browse_fixture.h"

namespace morva {
namespace {

// A small program: jsr $1006 / jmp $1000 / rts at $1000, traced names on
// both targets.
class LabelImportPromptTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    load(0x1000, {0x20, 0x06, 0x10, 0x4C, 0x00, 0x10, 0x60}, kClassAsm);
    label(0x1000, "L1000");
    label(0x1006, "S1006");
  }
  // Key "i" on the first page with the answer; gives row 48 as it stands
  // after the command (the message, or the prompt when there is none).
  std::string importThroughKey(const std::string& answer) {
    showPage(ws.program.startAddress);
    script({"=" + answer});
    browserCommand(ws, state, "i");
    EXPECT_EQ(backend.keysLeft(), 0u);
    return row(kPromptRow);
  }
  std::vector<std::string> labelNames() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < ws.program.labels.count; ++i) out.push_back(trimmedName(ws.program.labels.records[static_cast<size_t>(i)]));
    return out;
  }
};

TEST_F(LabelImportPromptTest, ImportsAndTellsHowManyTheListingShowsThem) {
  putFile("game.lbl",
          "al C:1000 .main\n"      // renames the tracer's label
          "al C:1006 .print\n"
          "al C:1003 .again\n"     // new
          "al C:2000 .main\n"      // the name is taken: skipped
          "\n"
          "garbage\n");
  EXPECT_EQ(importThroughKey("game.lbl"), "Imported 3 labels from game.lbl (2 renamed, 2 skipped)");
  EXPECT_EQ(labelNames(), (std::vector<std::string>{"main", "again", "print"}));
  // The page drawn after the command shows the names, beside the rows and
  // in the operands.
  showPage(ws.program.startAddress);
  EXPECT_EQ(row(1), "1000: main            jsr $print (1006)");
  EXPECT_EQ(row(2), "1003: again           jmp $main (1000)");
}

TEST_F(LabelImportPromptTest, PromptAndFileNameAsTyped) {
  putFile("game", "al C:1006 .print\n");
  putFile("game.lbl", "al C:1006 .other\n");
  EXPECT_EQ(importThroughKey("game"), "Imported 1 labels from game (1 renamed, 0 skipped)");
  EXPECT_EQ(labelNames(), (std::vector<std::string>{"L1000", "print"}));
  EXPECT_EQ(importThroughKey(""), "Import labels from:");
}

// The file name is the user's text: the file of the typed UTF-8 name is
// read, and row 48 shows the name in code page 437.
TEST_F(LabelImportPromptTest, TypedFileNameKeepsItsUtf8) {
  putFile("caf\xC3\xA9.lbl", "al C:1006 .print\n");
  EXPECT_EQ(importThroughKey("caf\xC3\xA9.lbl"), "Imported 1 labels from caf\x82.lbl (1 renamed, 0 skipped)");
  EXPECT_EQ(labelNames(), (std::vector<std::string>{"L1000", "print"}));
}

TEST_F(LabelImportPromptTest, EmptyAnswerAndRefusedFilesChangeNothing) {
  const std::vector<std::string> before = labelNames();
  EXPECT_EQ(importThroughKey(""), "Import labels from:");
  EXPECT_EQ(labelNames(), before);

  std::filesystem::create_directory("folder");
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  putFile("big.lbl", "al C:1000 .main\n");
  std::filesystem::resize_file("big.lbl", 4 * 1024 * 1024 + 1);
  const std::pair<const char*, const char*> cases[] = {
      {"missing.lbl", "Cannot import missing.lbl: No such file or directory"},
      {"folder", "Cannot import folder: Is a directory"},
      {"pipe", "Cannot import pipe: not a regular file"},
      {"big.lbl", "Cannot import big.lbl: longer than 4 MiB"},
  };
  for (const auto& [file, message] : cases) {
    EXPECT_EQ(importThroughKey(file), message);
    EXPECT_EQ(labelNames(), before) << file;
  }
}

}  // namespace
}  // namespace morva
