#include "trace/label_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "temp_folder.h"
#include "trace/labels.h"

namespace morva {
namespace {

using Table = std::vector<std::pair<int32_t, std::string>>;

Table tableOf(const LabelTable& t) {
  Table out;
  for (int32_t i = 0; i < t.count; ++i) {
    out.emplace_back(t.records[static_cast<size_t>(i)].address, trimmedName(t.records[static_cast<size_t>(i)]));
  }
  return out;
}

struct LineCase {
  const char* line;
  bool reads;
  int32_t address;
  const char* name;
};

TEST(LabelImportLine, EveryFormatAndWhatNoneReads) {
  const LineCase cases[] = {
      // VICE and ld65 -Ln
      {"al C:080d .start", true, 0x080D, "start"},
      {"al 00080D .__EXEHDR__", true, 0x080D, "__EXEHDR__"},
      {"AL c:FFD2 .chrout", true, 0xFFD2, "chrout"},
      {"  al\tC:1234\t.tabbed  ", true, 0x1234, "tabbed"},
      {"al C:1234 .two words", true, 0x1234, "two words"},  // read here, refused when applied
      {"al C:10000 .high", true, kAddressSpace, "high"},
      {"al 123456789ABCDEF0123 .huge", true, kAddressSpace, "huge"},
      {"al C:080d start", false, 0, ""},
      {"al C:080d .", false, 0, ""},
      {"alC:080d .x", false, 0, ""},
      {"al C: .x", false, 0, ""},
      // 64tass --labels, ACME --symbollist, equates
      {"table\t\t= $0809", true, 0x0809, "table"},
      {"\tborder\t= $d020\t; unused", true, 0xD020, "border"},
      {"loop=$803", true, 0x0803, "loop"},
      {"a.b = $C000 ;", true, 0xC000, "a.b"},
      {"count = 5", false, 0, ""},
      {"name = $080d junk", false, 0, ""},
      {"name = $", false, 0, ""},
      {"= $1000", false, 0, ""},
      {"text = \"$1000\"", false, 0, ""},
      // KickAssembler
      {".label start=$0801", true, 0x0801, "start"},
      {".label  spaced = $c000", true, 0xC000, "spaced"},
      {".label start $0801", false, 0, ""},
      {".namespace sound {", false, 0, ""},
      // none
      {"; a comment", false, 0, ""},
      {"start: lda #0", false, 0, ""},
  };
  for (const LineCase& c : cases) {
    LabelLine out;
    ASSERT_EQ(parseLabelLine(c.line, out), c.reads) << c.line;
    if (!c.reads) continue;
    EXPECT_EQ(out.address, c.address) << c.line;
    EXPECT_EQ(out.name, c.name) << c.line;
  }
}

TEST(LabelImportFile, CountsLinesOfNoFormatButNotEmptyOnes) {
  const ParsedLabelFile file = parseLabelFile("al C:0801 .one\r\n\r\n  \t\njunk\n\nal C:0802 .two\r\nmore junk");
  ASSERT_EQ(file.labels.size(), 2u);
  EXPECT_EQ(file.labels[0].name, "one");  // without the "\r"
  EXPECT_EQ(file.labels[1].address, 0x0802);
  EXPECT_EQ(file.unmatched, 2);
  EXPECT_EQ(parseLabelFile("").unmatched, 0);
}

class LabelImportTest : public ::testing::Test {
 protected:
  std::unique_ptr<LabelTable> table = std::make_unique<LabelTable>();
  LabelTable& t = *table;
  void SetUp() override {
    clearLabels(t);
    addLabel(t, 0x1000, "S1000");    // the tracer's
    addLabel(t, 0x2000, "user");     // the user's
    addLabel(t, 0xFFD2, "kCHROUT");  // built in
  }
};

struct ApplyCase {
  const char* what;
  const char* text;
  std::vector<std::pair<int32_t, std::string>> changes;  // (address, name) now in the table
  int32_t imported, renamed, skipped;
};

TEST_F(LabelImportTest, SkipAndRenameRules) {
  const Table base = tableOf(t);
  const ApplyCase cases[] = {
      {"added in address order", "b = $3000\na = $0800", {{0x0800, "a"}, {0x3000, "b"}}, 2, 0, 0},
      {"a tracer's label renamed", "main = $1000", {{0x1000, "main"}}, 1, 1, 0},
      {"a built-in label renamed", "al C:ffd2 .CHROUT", {{0xFFD2, "CHROUT"}}, 1, 1, 0},
      {"a user's label renamed to its own name", "user = $2000", {}, 1, 1, 0},
      {"cut to 16 characters", "abcdefghijklmnopqrstu = $4000", {{0x4000, "abcdefghijklmnop"}}, 1, 0, 0},
      {"cut before the blank is looked for", "al C:4000 .abcdefghijklmnop qrs", {{0x4000, "abcdefghijklmnop"}}, 1, 0,
       0},
      {"a blank in the name", "al C:4000 .two words", {}, 0, 0, 1},
      {"a tab in the name", "a\tb = $4000", {}, 0, 0, 1},
      {"a byte past ASCII", "caf\xc3\xa9 = $4000", {}, 0, 0, 1},
      {"a control byte", "al C:4000 .a\x01", {}, 0, 0, 1},
      {"an address past $FFFF", "hi = $10000\nal 01FFD2 .far", {}, 0, 0, 2},
      {"a name held at another address", "user = $4000\nS1000 = $2000", {}, 0, 0, 2},
      {"an address keeps the file's first name", "one = $4000\ntwo = $4000", {{0x4000, "one"}}, 1, 0, 1},
      {"a name keeps the file's first address", "x = $4000\nx = $5000", {{0x4000, "x"}}, 1, 0, 1},
      {"a rename frees the old name", "fresh = $1000\nS1000 = $4000", {{0x1000, "fresh"}, {0x4000, "S1000"}}, 2,
       1, 0},
      {"lines of no format", "junk\n\nmain = $1000\n; note", {{0x1000, "main"}}, 1, 1, 2},
      {"every format in one file", "al C:0800 .v\n.label k=$0900\ne = $0a00",
       {{0x0800, "v"}, {0x0900, "k"}, {0x0A00, "e"}}, 3, 0, 0},
      // ld65 -Ln writes its segment symbols beside the program's names.
      {"a linker's name yields to a later name", "al 000002 .__HEADER_FILEOFFS__\nal 000002 .sp",
       {{0x0002, "sp"}}, 1, 0, 1},
      {"a linker's name yields to an earlier name", "al 000002 .sp\nal 000002 .__ZP_START__",
       {{0x0002, "sp"}}, 1, 0, 1},
      {"the first of the linker's names where no other", "al 000001 .__EXEHDR__\nal 000001 .__STARTUP__",
       {{0x0001, "__EXEHDR__"}}, 1, 0, 1},
      {"a linker's name where the other is refused", "al 004000 .__CODE_RUN__\nal 004000 .two words",
       {{0x4000, "__CODE_RUN__"}}, 1, 0, 1},
      {"a linker's name renames a label", "al 001000 .__MAIN_START__", {{0x1000, "__MAIN_START__"}}, 1, 1, 0},
      {"a name cut to 16 is still the linker's", "al 000800 .__HEADER_FILEOFFS__\nal 000800 .hdr",
       {{0x0800, "hdr"}}, 1, 0, 1},
      {"one underscore at an end is no linker's name", "al 004000 ._main\nal 004000 .main__",
       {{0x4000, "_main"}}, 1, 0, 1},
  };
  for (const ApplyCase& c : cases) {
    clearLabels(t);
    for (const auto& [address, name] : base) addLabel(t, address, name);
    const LabelImport result = applyLabelFile(t, parseLabelFile(c.text));
    EXPECT_EQ(result.imported(), c.imported) << c.what;
    EXPECT_EQ(result.renamed, c.renamed) << c.what;
    EXPECT_EQ(result.skipped, c.skipped) << c.what;
    EXPECT_FALSE(result.tableFull) << c.what;

    Table want = base;
    for (const auto& change : c.changes) {
      bool replaced = false;
      for (auto& entry : want) {
        if (entry.first == change.first) {
          entry.second = change.second;
          replaced = true;
        }
      }
      if (!replaced) want.push_back(change);
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(tableOf(t), want) << c.what;
    EXPECT_EQ(t.records[static_cast<size_t>(t.count)].address, kEmptyLabelAddress) << c.what;
  }
}

TEST(LabelImportNames, LinkerNamesHaveTwoUnderscoresAtBothEnds) {
  for (const char* name : {"__EXEHDR__", "__STARTUP_LOAD__", "__A__"}) EXPECT_TRUE(isLinkerName(name)) << name;
  for (const char* name : {"_main", "__main", "main__", "__", "___", "____", "sp", "__HEADER_FILEOF"}) {
    EXPECT_FALSE(isLinkerName(name)) << name;
  }
}

TEST_F(LabelImportTest, AFullTableEndsTheImportThere) {
  for (int32_t a = 0; labelCount(t) < kMaxLabels - 1; ++a) addLabel(t, 0x4000 + a, "");
  const LabelImport result = applyLabelFile(t, parseLabelFile("last = $0100\nnone = $0200\njunk\nmain = $1000"));
  EXPECT_TRUE(result.tableFull);
  EXPECT_EQ(result.added, 1);
  EXPECT_EQ(result.renamed, 0);          // the rename after the stop is not made
  EXPECT_EQ(result.skipped, 3);          // the junk line, the pair that did not fit and the one after it
  EXPECT_EQ(t.count, kMaxLabels);
  EXPECT_EQ(findLabelByName(t, "last"), 0);
  EXPECT_EQ(findLabelByName(t, "none"), -1);
  EXPECT_EQ(findLabelByName(t, "S1000"), findLabelByAddress(t, 0x1000));
  EXPECT_EQ(importSummary(result, "x.lbl"), "Imported 1 labels from x.lbl (0 renamed, 3 skipped; label table full)");
}

TEST_F(LabelImportTest, SummaryText) {
  LabelImport result;
  result.added = 3;
  result.renamed = 2;
  result.skipped = 7;
  EXPECT_EQ(importSummary(result, "game.lbl"), "Imported 5 labels from game.lbl (2 renamed, 7 skipped)");
}

TEST_F(LabelImportTest, RefusedFilesChangeNothing) {
  TempFolder folder("labels");
  const std::string dir = folder.path().string();
  putFile(dir + "/big.lbl", "");
  std::filesystem::resize_file(dir + "/big.lbl", kMaxLabelFileBytes + 1);
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  putFile(dir + "/locked.lbl", "main = $1000\n");
  ::chmod((dir + "/locked.lbl").c_str(), 0);
  const bool root = ::geteuid() == 0;

  const std::pair<std::string, std::string> cases[] = {
      {"missing.lbl", "No such file or directory"},
      {"", "Is a directory"},
      {"fifo", "not a regular file"},
      {"big.lbl", "longer than 4 MiB"},
      {"locked.lbl", "Permission denied"},
  };
  const Table before = tableOf(t);
  for (const auto& [name, reason] : cases) {
    if (root && name == "locked.lbl") continue;
    const std::string path = dir + "/" + name;
    std::string message;
    EXPECT_FALSE(importLabelFile(t, path, message)) << name;
    EXPECT_EQ(message, "Cannot import " + path + ": " + reason);
    EXPECT_EQ(tableOf(t), before) << name;
  }

  // Exactly 4 MiB is still read.
  std::string text(kMaxLabelFileBytes, ' ');
  const std::string line = "main = $1000\n";
  text.replace(0, line.size(), line);
  putFile(dir + "/full.lbl", text);
  std::string message;
  EXPECT_TRUE(importLabelFile(t, dir + "/full.lbl", message));
  EXPECT_EQ(message, "Imported 1 labels from " + dir + "/full.lbl (1 renamed, 0 skipped)");
}

// The label files of the real tools, each from a small source whose labels
// stand at known addresses: start $C000, loop $C002, table $C008.
struct ToolCase {
  const char* tool;
  const char* sourceName;
  const char* source;
  const char* command;  // in the folder; writes labels.txt
  Table symbols;        // what must be in the table afterwards
};

bool haveTool(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

TEST_F(LabelImportTest, FilesOfTheRealTools) {
  const Table code = {{0xC000, "start"}, {0xC002, "loop"}, {0xC008, "table"}};
  Table withEquate = code;
  withEquate.emplace_back(0xD020, "border");
  const ToolCase cases[] = {
      {"cl65", "t.s", "start:  lda #0\nloop:   sta $d020\n        jmp loop\ntable:  .byte 1,2\n",
       "cl65 -t none -g --start-addr 0xc000 -o t.bin -Ln labels.txt t.s", code},
      {"64tass", "t.asm",
       "        * = $c000\nstart   lda #0\nloop    sta $d020\n        jmp loop\ntable   .byte 1,2\n"
       "border = $d020\n",
       "64tass --quiet --nostart -o t.bin --labels=labels.txt t.asm", withEquate},
      {"acme", "t.a",
       "        * = $c000\nstart   lda #0\nloop    sta $d020\n        jmp loop\ntable   !byte 1,2\n"
       "border = $d020\n",
       "acme -f plain -o t.bin --symbollist labels.txt t.a", withEquate},
  };
  int ran = 0;
  for (const ToolCase& c : cases) {
    if (!haveTool(c.tool)) continue;
    ++ran;
    TempFolder folder(c.tool);
    const std::string dir = folder.path().string();
    putFile(dir + "/" + c.sourceName, c.source);
    ASSERT_EQ(std::system(("cd '" + dir + "' && " + c.command + " >/dev/null 2>&1").c_str()), 0) << c.command;

    clearLabels(t);
    addLabel(t, 0xC000, "SC000");  // as the tracer would have named it
    std::string text;
    std::string reason;
    ASSERT_TRUE(readLabelFile(dir + "/labels.txt", text, reason)) << reason;
    const ParsedLabelFile file = parseLabelFile(text);
    const LabelImport result = applyLabelFile(t, file);
    for (const auto& [address, name] : c.symbols) {
      const int32_t index = findLabelByName(t, name);
      ASSERT_NE(index, -1) << c.tool << " " << name << "\n" << text;
      EXPECT_EQ(t.records[static_cast<size_t>(index)].address, address) << c.tool << " " << name;
    }
    EXPECT_EQ(findLabelByName(t, "SC000"), -1) << c.tool;
    EXPECT_EQ(result.renamed, 1) << c.tool;
    // Every pair the tool wrote is read: only rules skip anything.
    EXPECT_EQ(file.unmatched, 0) << c.tool << "\n" << text;
    EXPECT_EQ(result.imported() + result.skipped, static_cast<int32_t>(file.labels.size())) << c.tool;
  }
  if (ran == 0) GTEST_SKIP() << "none of cl65, 64tass, acme installed";
}

}  // namespace
}  // namespace morva
