#include "browse/export_menu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "browse/file_menu.h"
#include "browse_fixture.h"
#include "export/export_format.h"

namespace morva {
namespace {

class ExportMenuTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    load(0x0801, {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00}, kClassBasic);
    place(0x080D, {0xA9, 0x00, 0x8D, 0x20, 0xD0, 0x60}, kClassAsm);
    ws.program.endAddress = 0x0812;
    label(0x080D, "Entry00");
    ws.commandLine = "+b demo.prg";
    ws.typedFileName = "demo.prg";
    ws.fileName = "DEMO.PRG";
  }
  void menu(const std::vector<std::string>& keys) {
    showPage(ws.program.startAddress);
    script(keys);
    fileMenu(ws);
  }
  // What morva-export writes for the same state.
  std::string exported(const char* format, const std::string& file) {
    std::string text;
    std::string reason;
    EXPECT_TRUE(exportProgram(ws.program, *findExportFormat(format), exportInfo("demo.prg", "+b", file), text, reason));
    return text;
  }
};

TEST_F(ExportMenuTest, TheMenuRowHasItsHotLetter) {
  menu({"x"});
  EXPECT_EQ(row(48), "ASCII export Save Load");
  EXPECT_EQ(colours(48, 22), "F777777777777F7777F777");
}

TEST_F(ExportMenuTest, EachFormatKeyWritesItsFileAsMorvaExportDoes) {
  const struct {
    const char* key;
    const char* format;
    const char* file;
    const char* title;  // in the message after the export
  } cases[] = {
      {"t", "text", "out.txt", "text"},    {"6", "64tass", "out.asm", "64tass"}, {"a", "acme", "out.a", "ACME"},
      {"c", "ca65", "out.s", "ca65"},      {"v", "vice", "out.lbl", "VICE labels"},
  };
  for (const auto& c : cases) {
    menu({"a", c.key, "=out"});
    EXPECT_EQ(row(48), std::string("Wrote ") + c.file + " (" + c.title + ")") << c.format;
    ASSERT_TRUE(std::filesystem::exists(c.file)) << c.format;
    EXPECT_EQ(fileBytes(c.file), exported(c.format, c.file)) << c.format;
  }
  EXPECT_NE(fileBytes("out.asm").find("; switches: +b\n"), std::string::npos);
}

TEST_F(ExportMenuTest, TheFormatPromptStandsOnRow48) {
  backend.keepFrames = true;
  menu({"a", "\x1b"});
  ASSERT_FALSE(backend.frames.empty());
  EXPECT_EQ(frameRow(0, 48), "Format: (t)ext (6)4tass (a)cme (c)a65 (v)ice:");
}

TEST_F(ExportMenuTest, OtherKeysAndEmptyNamesWriteNothing) {
  menu({"a", "x"});
  menu({"a", "T"});
  menu({"a", "\x1b"});
  menu({"a", "t", "="});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 0);
}

TEST_F(ExportMenuTest, FailuresAreShownWithTheirReason) {
  menu({"a", "t", "=missing/out"});
  EXPECT_EQ(row(48).rfind("Cannot export missing/out.txt: ", 0), 0u) << row(48);

  load(0xFFF0, std::vector<int>(32, 0xEA), kClassAsm);
  menu({"a", "6", "=wrapped"});
  EXPECT_EQ(row(48).rfind("Cannot export wrapped.asm: the program runs from $FFF0 past $FFFF", 0), 0u) << row(48);
  EXPECT_FALSE(std::filesystem::exists("wrapped.asm"));
}

TEST_F(ExportMenuTest, TheProgramFileIsNeverWrittenOver) {
  // A program named like an export ("demo.txt"), directly and in a disk image.
  for (const char* typed : {"demo.txt", "demo.txt:GAME"}) {
    putFile("demo.txt", "the program's bytes");
    ws.typedFileName = typed;
    menu({"a", "t", "=demo"});
    EXPECT_EQ(row(48), "demo.txt is the program file; nothing saved") << typed;
    EXPECT_EQ(fileBytes("demo.txt"), "the program's bytes") << typed;
  }
}

// Another program's file of the export's name (the label file ld65 wrote)
// is replaced only after "y"; any other key keeps it and writes nothing.
TEST_F(ExportMenuTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  const struct {
    std::vector<std::string> keys;
    bool replaced;
  } cases[] = {
      {{"a", "v", "=hello", "n"}, false},
      {{"a", "v", "=hello", "\x1b"}, false},
      {{"a", "v", "=hello", "Y"}, false},
      {{"a", "v", "=hello", "y"}, true},
  };
  for (const auto& c : cases) {
    putFile("hello.lbl", "al 0840 .main\n");
    backend.keepFrames = true;
    menu(c.keys);
    backend.keepFrames = false;
    EXPECT_EQ(backend.keysLeft(), 0u) << c.keys.back();
    EXPECT_EQ(row(48), c.replaced ? "Wrote hello.lbl (VICE labels)" : "hello.lbl exists: replace? (y/n)")
        << c.keys.back();
    EXPECT_EQ(fileBytes("hello.lbl") == exported("vice", "hello.lbl"), c.replaced) << c.keys.back();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
  }
  // A new file is written without a question.
  menu({"a", "v", "=new"});
  EXPECT_EQ(fileBytes("new.lbl"), exported("vice", "new.lbl"));
}

TEST(SwitchesOfTest, TheProgramFileIsLeftOut) {
  Workspace ws;
  ws.commandLine = "-v1 +b game.prg -e$1000";
  ws.typedFileName = "game.prg";
  EXPECT_EQ(switchesOf(ws), "-v1 +b -e$1000");
}

}  // namespace
}  // namespace morva
