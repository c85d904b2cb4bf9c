#include "browse/file_menu.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include <sys/stat.h>

#include "browse/label_import_prompt.h"
#include "browse/unsaved_work.h"
#include "browse_fixture.h"
#include "hang_guard.h"
#include "little_endian.h"

namespace morva {
namespace {

class ProjectTest : public BrowseTest {
 protected:
  // $0801 to $0A00 with 600 labels.
  void SetUp() override {
    BrowseTest::SetUp();
    loadSixHundredLabels();
    classify(0x080D, 0x0820, kClassAsm);
    showPage(ws.program.startAddress);
  }
  std::string state() const {
    std::string s(reinterpret_cast<const char*>(ws.program.classes.data()), ws.program.classes.size());
    s += le32(ws.program.labels.count);
    for (int32_t i = 0; i < kLabelRecords; ++i) {
      const LabelRecord& r = ws.program.labels.records[static_cast<size_t>(i)];
      s += le32(r.address);
      if (i < ws.program.labels.count) s.append(r.name.data(), r.name.size());
    }
    return s;
  }
  void menu(const std::vector<std::string>& keys) {
    showPage(ws.program.startAddress);
    script(keys);
    fileMenu(ws);
    EXPECT_EQ(backend.keysLeft(), 0u);
  }
};

TEST_F(ProjectTest, FileLayoutByteForByte) {
  ASSERT_TRUE(saveProject(ws, "demo.mrv"));
  const std::string bytes = fileBytes("demo.mrv");
  ASSERT_EQ(bytes.size(), 12536u);
  for (int32_t i = 0; i < 512; ++i) ASSERT_EQ(static_cast<uint8_t>(bytes[static_cast<size_t>(i)]), readClass(ws, 0x0801 + i));
  EXPECT_EQ(bytes.substr(512, 4), std::string("\x58\x02\x00\x00", 4));
  EXPECT_EQ(bytes.substr(516, 20), le32(0x1000) + "N000            ");
  EXPECT_EQ(bytes.substr(516 + 599 * 20, 20), le32(0x1000 + 4 * 599) + "N599            ");
  EXPECT_EQ(bytes.substr(516 + 600 * 20, 4), std::string("\x00\x00\x01\x00", 4));
  EXPECT_FALSE(std::filesystem::exists("demo.mrv.tmp"));
}

TEST_F(ProjectTest, SaveChangeLoadThroughTheMenu) {
  const std::string saved = state();
  menu({"f"});  // not a menu key: nothing happens
  EXPECT_FALSE(std::filesystem::exists("demo.mrv"));
  backend.keepFrames = true;
  menu({"s", "=demo"});
  backend.keepFrames = false;
  EXPECT_TRUE(std::filesystem::exists("demo.mrv"));
  // The name is asked on a row of its own, and row 48 then says what was written.
  EXPECT_TRUE(std::any_of(backend.frames.begin(), backend.frames.end(),
                          [](const Frame& f) { return pageRow(f.cells, 48) == "Filename: demo"; }));
  EXPECT_EQ(row(48), "Saved demo.mrv and demo.mrc");

  classify(0x0801, 0x0A00, kClassSprite);
  clearLabels(ws.program.labels);
  label(0x0900, "only");
  menu({"l", "=demo"});
  EXPECT_TRUE(state() == saved);

  // Fewer labels in the file than in the table: only the loaded ones remain.
  clearLabels(ws.program.labels);
  label(0x0900, "only");
  ASSERT_TRUE(saveProject(ws, "small.mrv"));
  menu({"l", "=demo"});
  ASSERT_TRUE(loadProject(ws, "small.mrv"));
  EXPECT_EQ(ws.program.labels.count, 1);
  EXPECT_EQ(labelName(0x1000), "<none>");
  EXPECT_EQ(ws.program.labels.records[1].address, kEmptyLabelAddress);
}

TEST_F(ProjectTest, RegionsThatRunElsewhereAreSavedAndLoadedBesideTheProject) {
  const std::vector<Region> regions = {{0x0820, 0x083F, 0xC000}};
  ws.program.regions = regions;
  EXPECT_TRUE(workUnsaved(ws));
  menu({"s", "=demo"});
  EXPECT_EQ(row(48), "Saved demo.mrv, demo.mrc and demo.mrr");
  EXPECT_EQ(fileBytes("demo.mrr"), "0820 083F C000\n");
  EXPECT_FALSE(workUnsaved(ws));
  ws.program.regions.clear();
  EXPECT_TRUE(workUnsaved(ws));
  menu({"l", "=demo"});
  EXPECT_EQ(row(48), "Loaded demo.mrv and demo.mrr");
  EXPECT_EQ(ws.program.regions, regions);

  // Saved again without regions: the region file is emptied, not left to
  // bring the old regions back.
  ws.program.regions.clear();
  menu({"s", "=demo"});
  EXPECT_EQ(row(48), "Saved demo.mrv and demo.mrc");
  EXPECT_EQ(fileBytes("demo.mrr"), "");
  ws.program.regions = regions;
  menu({"l", "=demo"});
  EXPECT_TRUE(ws.program.regions.empty());

  // A damaged region file: the project loads without regions and says why.
  putFile("demo.mrr", "0820 083F\n");
  ws.program.regions = regions;
  menu({"l", "=demo"});
  EXPECT_EQ(row(48), "Project loaded without regions: demo.mrr: line 1 is damaged");
  EXPECT_TRUE(ws.program.regions.empty());
}

TEST_F(ProjectTest, NamesEmptyAnswersAndOtherKeys) {
  menu({"s", "=demo.mrv"});
  EXPECT_TRUE(std::filesystem::exists("demo.mrv.mrv"));
  EXPECT_TRUE(std::filesystem::exists("demo.mrv.mrc"));  // the comments beside it
  for (const char* key : {"S", "L", "A", "\x1b"}) {
    menu({key});
  }
  menu({"s", "="});
  menu({"l", "="});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2);
}

TEST_F(ProjectTest, DamagedFilesChangeNothing) {
  ASSERT_TRUE(saveProject(ws, "good.mrv"));
  const std::string good = fileBytes("good.mrv");
  auto with = [&](size_t at, const std::string& text) {
    return good.substr(0, at) + text + good.substr(at + text.size());
  };
  struct Case {
    const char* name;
    bool present;
    std::string bytes;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"missing", false, "", "Cannot load bad.mrv: No such file or directory"},
      {"empty", true, "", "Cannot load bad.mrv: too short for this program"},
      {"short", true, good.substr(0, 600), "Cannot load bad.mrv: too short for this program"},
      {"cut in the last record", true, good.substr(0, good.size() - 1),
       "Cannot load bad.mrv: too short for this program"},
      {"count 5000", true, with(512, le32(5000)), "Cannot load bad.mrv: label count 5000 is out of range"},
      {"count -1", true, with(512, le32(-1)), "Cannot load bad.mrv: label count -1 is out of range"},
      {"count 3001: no empty record left", true, with(512, le32(3001)),
       "Cannot load bad.mrv: label count 3001 is out of range"},
      {"addresses out of order", true, with(516, le32(0x2000)), "Cannot load bad.mrv: labels out of order"},
      {"address above 65535", true, with(516 + 599 * 20, le32(0x10000)), "Cannot load bad.mrv: labels out of order"},
  };
  classify(0x0900, 0x09FF, kClassWordDump);
  deleteLabel(ws.program.labels, 0);
  const std::string before = state();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("bad.mrv");
    if (c.present) putFile("bad.mrv", c.bytes);
    showPage(ws.program.startAddress);
    EXPECT_FALSE(loadProject(ws, "bad.mrv"));
    EXPECT_EQ(row(48), c.message);
    EXPECT_TRUE(state() == before);
  }
}

TEST_F(ProjectTest, LongerFileLoadsWithAWarning) {
  ASSERT_TRUE(saveProject(ws, "long.mrv"));
  const std::string saved = state();
  putFile("long.mrv", fileBytes("long.mrv") + "more");
  classify(0x0801, 0x0A00, kClassSprite);
  backend.key("k");
  EXPECT_TRUE(loadProject(ws, "long.mrv"));
  EXPECT_EQ(row(48), "Warning: long.mrv is longer than expected; it may belong to another program");
  EXPECT_EQ(ws.console.waitKey(), "k");
  EXPECT_TRUE(state() == saved);
}

// Never read past the largest project of this program: a FIFO in the
// file's place or a huge (sparse) file is refused at once, changing nothing.
TEST_F(ProjectTest, NoFileOrTooLargeIsRefusedAtOnce) {
  ASSERT_TRUE(saveProject(ws, "good.mrv"));
  const std::string good = fileBytes("good.mrv");
  const size_t largest = largestProject(loadedLength(ws));
  EXPECT_EQ(largest, 512u + 4 + 20 * 3001);
  struct Case {
    const char* name;
    uintmax_t size;  // 0: a FIFO
    const char* message;
  };
  const Case cases[] = {
      {"a FIFO", 0, "Cannot load bad.mrv: not a regular file"},
      {"3 GB", 3'221'225'472u, "Cannot load bad.mrv: too large: 3221225472 bytes, at most 60536"},
      {"one byte too many", largest + 1, "Cannot load bad.mrv: too large: 60537 bytes, at most 60536"},
  };
  classify(0x0900, 0x09FF, kClassWordDump);
  const std::string before = state();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HangGuard guard;
    std::filesystem::remove("bad.mrv");
    if (c.size == 0) {
      ASSERT_EQ(::mkfifo("bad.mrv", 0644), 0);
    } else {
      putFile("bad.mrv", good);
      std::filesystem::resize_file("bad.mrv", c.size);
    }
    showPage(ws.program.startAddress);
    EXPECT_FALSE(loadProject(ws, "bad.mrv"));
    EXPECT_EQ(row(48), c.message);
    EXPECT_TRUE(state() == before);
  }
  // The largest size is still loaded (with the warning for the bytes after the records).
  putFile("bad.mrv", good);
  std::filesystem::resize_file("bad.mrv", largest);
  EXPECT_TRUE(loadProject(ws, "bad.mrv"));
  EXPECT_EQ(readClass(ws, 0x0900), readClass(ws, 0x08FF));
}

// A project without any write permission is refused, the file kept as it
// was, whoever runs MORVA; the menu saves no comments beside it either.
TEST_F(ProjectTest, ReadOnlyProjectIsRefused) {
  ASSERT_TRUE(saveProject(ws, "ro.mrv"));
  const std::string saved = fileBytes("ro.mrv");
  ASSERT_EQ(::chmod("ro.mrv", 0444), 0);
  classify(0x0900, 0x09FF, kClassWordDump);
  menu({"s", "=ro"});
  EXPECT_EQ(row(48), "ro.mrv is read-only");
  EXPECT_TRUE(fileBytes("ro.mrv") == saved);
  EXPECT_FALSE(std::filesystem::exists("ro.mrc"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST_F(ProjectTest, FailedSaveKeepsTheOldFile) {
  std::filesystem::create_directory("dir.mrv");
  EXPECT_FALSE(saveProject(ws, "dir.mrv"));
  EXPECT_EQ(row(48).rfind("Cannot save dir.mrv: ", 0), 0u) << row(48);
  EXPECT_TRUE(std::filesystem::is_directory("dir.mrv"));
  EXPECT_FALSE(saveProject(ws, "missing/x.mrv"));
  EXPECT_EQ(row(48), "Cannot save missing/x.mrv: No such file or directory");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);

  // A path in the answer is used as given.
  std::filesystem::create_directory("sub");
  EXPECT_TRUE(saveProject(ws, "sub/p.mrv"));
  EXPECT_EQ(fileBytes("sub/p.mrv").size(), 12536u);
}

// No save or export takes the place of the program file (or its disk
// image) or of a file this run read, also through a symbolic link: the
// command is refused before either file is written and the work stays
// unsaved, so that Esc still asks.
TEST_F(ProjectTest, NothingIsWrittenOverTheProgramOrAFileRead) {
  enum class Read { kNothing, kProjectA, kLabels };
  struct Case {
    const char* what;
    const char* program;  // as typed
    std::vector<std::pair<const char*, const char*>> links;  // name, where it leads
    Read read;
    std::vector<std::string> keys;
    const char* refusal;
    const char* kept;     // a file that must stay as it was
    const char* absent;   // a file that must not be written
  };
  const Case cases[] = {
      {"a project named like the program", "game.mrv", {}, Read::kNothing, {"s", "=game"},
       "game.mrv is the program file; nothing saved", "game.mrv", "game.mrc"},
      {"a comment file linked to the program", "prog.prg", {{"p1.mrc", "prog.prg"}}, Read::kNothing,
       {"s", "=p1"}, "p1.mrc is the program file; nothing saved", "prog.prg", "p1.mrv"},
      {"a project linked to the disk image", "disk.d64:GAME", {{"d.mrv", "disk.d64"}}, Read::kNothing,
       {"s", "=d"}, "d.mrv is the program file; nothing saved", "disk.d64", "d.mrc"},
      {"an export linked to the program", "prog.prg", {{"out.txt", "prog.prg"}}, Read::kNothing,
       {"a", "t", "=out"}, "out.txt is the program file; nothing saved", "prog.prg", nullptr},
      {"a project linked to the loaded comments", "prog.prg", {{"b.mrv", "a.mrc"}}, Read::kProjectA,
       {"s", "=b"}, "b.mrv is the project's comment file; nothing saved", "a.mrc", "b.mrc"},
      {"an export over an imported label file", "prog.prg", {}, Read::kLabels, {"a", "v", "=v"},
       "v.lbl is the label file; nothing saved", "v.lbl", nullptr},
      // The comments would replace the project just written.
      {"a comment file linked to the project", "prog.prg", {{"old.mrc", "old.mrv"}}, Read::kNothing,
       {"s", "=old"}, "old.mrc is the project file; nothing saved", "old.mrv", nullptr},
      {"a comment file linked to a project not there yet", "prog.prg", {{"new.mrc", "./new.mrv"}},
       Read::kNothing, {"s", "=new"}, "new.mrc is the project file; nothing saved", "prog.prg", "new.mrv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ws.inputFiles.clear();
    ws.typedFileName = c.program;
    for (const char* file : {"game.mrv", "prog.prg", "disk.d64", "old.mrv"}) {
      putFile(file, std::string("bytes of ") + file);
    }
    for (const auto& [name, target] : c.links) {
      std::filesystem::remove(name);
      std::filesystem::create_symlink(target, name);
    }
    if (c.read == Read::kProjectA) {
      ASSERT_TRUE(saveProject(ws, "a.mrv"));
      putFile("a.mrc", "0900 a comment\n");
      menu({"l", "=a"});
    }
    if (c.read == Read::kLabels) {
      putFile("v.lbl", "al C:0900 .imported\n");
      script({"=v.lbl"});
      importLabelsPrompt(ws);
    }
    const std::string kept = fileBytes(c.kept);
    markWorkSaved(ws);
    classify(0x0900, 0x09FF, readClass(ws, 0x0900) == kClassWordDump ? kClassAsciiDump : kClassWordDump);
    menu(c.keys);
    EXPECT_EQ(row(48), c.refusal);
    EXPECT_EQ(fileBytes(c.kept), kept);
    if (c.absent != nullptr) {
      EXPECT_FALSE(std::filesystem::exists(c.absent));
    }
    EXPECT_TRUE(workUnsaved(ws));
  }
}

// The project loaded, saved again under its name: that is what saving is for.
TEST_F(ProjectTest, TheLoadedProjectMayBeSavedOverItself) {
  ws.typedFileName = "prog.prg";
  putFile("prog.prg", "the program");
  menu({"s", "=a"});
  menu({"l", "=a"});
  classify(0x0900, 0x09FF, kClassWordDump);
  ASSERT_TRUE(workUnsaved(ws));
  menu({"s", "=a"});
  EXPECT_FALSE(workUnsaved(ws));
  EXPECT_EQ(fileBytes("prog.prg"), "the program");
  EXPECT_EQ(static_cast<ByteClass>(fileBytes("a.mrv")[0x0900 - 0x0801]), kClassWordDump);
}

TEST_F(ProjectTest, FullTableSavesAndLoadsBack) {
  clearLabels(ws.program.labels);
  for (int32_t i = 0; i < kMaxLabels; ++i) label(i * 3, "");
  ASSERT_EQ(ws.program.labels.count, kMaxLabels);
  const std::string saved = state();
  ASSERT_TRUE(saveProject(ws, "full.mrv"));
  EXPECT_EQ(fileBytes("full.mrv").size(), 512u + 4 + 20 * (kMaxLabels + 1));
  clearLabels(ws.program.labels);
  ASSERT_TRUE(loadProject(ws, "full.mrv"));
  EXPECT_TRUE(state() == saved);
}

// A save cut short at any length, as a crash or a full disk may leave it,
// is refused whole: nothing of it is taken until the last byte is there.
// Every length goes through the decoder in memory; the load from a file,
// which takes nothing from a refused decode, runs for the lengths at the
// edges of the layout's parts.
TEST_F(ProjectTest, TruncatedFileIsRefusedAtEveryLength) {
  ASSERT_TRUE(saveProject(ws, "whole.mrv"));
  const std::string whole = fileBytes("whole.mrv");
  const std::string saved = state();
  ASSERT_EQ(whole.size(), 12536u);

  for (size_t length = 0; length < whole.size(); ++length) {
    SavedState decoded;
    bool longer = false;
    ASSERT_EQ(decodeProject(whole.substr(0, length), loadedLength(ws), decoded, longer), "too short for this program")
        << "length " << length;
  }

  classify(0x0801, 0x0A00, kClassCharacter);
  clearLabels(ws.program.labels);
  label(0x0805, "other");
  label(0x2000, "second");
  const std::string before = state();
  const size_t records = 512 + 4;  // classes, then the count
  for (size_t length : {size_t{0}, size_t{1}, size_t{511}, size_t{512}, records - 1, records, records + 4,
                        records + 19, records + 20 * 300 + 7, whole.size() - 20, whole.size() - 1}) {
    putFile("cut.mrv", whole.substr(0, length));
    showPage(ws.program.startAddress);
    ASSERT_FALSE(loadProject(ws, "cut.mrv")) << "loaded at length " << length;
    ASSERT_EQ(row(48), "Cannot load cut.mrv: too short for this program") << "length " << length;
    ASSERT_TRUE(state() == before) << "changed by a file cut at length " << length;
  }
  putFile("cut.mrv", whole);
  ASSERT_TRUE(loadProject(ws, "cut.mrv"));
  EXPECT_TRUE(state() == saved);
}

class CommentFileTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    loadRange(0x1000, 0x100, kClassAsm);
    label(0x1000, "main");
  }
  void menu(const std::vector<std::string>& keys) {
    script(keys);
    backend.typeAhead(" ");  // cuts a message's pause short
    fileMenu(ws);
    ws.console.pollKey();
  }
  // The last message on row 48: what was saved or loaded, or the warning.
  std::string said() const { return row(48); }
};

TEST_F(CommentFileTest, SaveAndLoadWithTheProjectByteForByte) {
  ws.program.comments = {{0x1000, "entry"}, {0x1010, "caf\xC3\xA9"}, {0xFFD2, "outside the program"}};
  menu({"s", "=work"});
  EXPECT_EQ(said(), "Saved work.mrv and work.mrc");
  const std::string bytes = fileBytes("work.mrc");
  EXPECT_EQ(bytes, "1000 entry\n1010 caf\xC3\xA9\nFFD2 outside the program\n");
  const CommentMap saved = ws.program.comments;

  ws.program.comments = {{0x1020, "later"}};
  menu({"l", "=work"});
  EXPECT_EQ(said(), "Loaded work.mrv and work.mrc");
  EXPECT_EQ(ws.program.comments, saved);
  menu({"s", "=again"});
  EXPECT_EQ(fileBytes("again.mrc"), bytes);
  // No comments: an empty file (it replaces one that held comments), which
  // loads without a word about it.
  ws.program.comments.clear();
  menu({"s", "=none"});
  EXPECT_EQ(said(), "Saved none.mrv and none.mrc");
  EXPECT_EQ(fileBytes("none.mrc"), "");
  ws.program.comments = saved;
  menu({"l", "=none"});
  EXPECT_EQ(said(), "Loaded none.mrv");
  EXPECT_TRUE(ws.program.comments.empty());
}

TEST_F(CommentFileTest, ARefusedCommentFileLoadsTheProjectWithoutComments) {
  ws.program.comments = {{0x1000, "entry"}};
  menu({"s", "=work"});
  const ByteMap classes = ws.program.classes;

  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"damaged", "1000 entry\nxyz\n", "Project loaded without comments: work.mrc: line 2 is damaged"},
      {"too long", "1000 entry\n1001 " + std::string(300, 'x') + "\n",
       "Project loaded without comments: work.mrc: line 2 is too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putFile("work.mrc", c.bytes);
    ws.program.comments = {{0x1050, "kept?"}};
    classify(0x1000, 0x10FF, kClassHexDump);
    deleteLabel(ws.program.labels, findLabelByName(ws.program.labels, "main"));
    menu({"l", "=work"});
    EXPECT_EQ(row(48), c.message);
    EXPECT_TRUE(ws.program.comments.empty());
    EXPECT_TRUE(ws.program.classes == classes);  // the project itself is loaded
    EXPECT_EQ(labelName(0x1000), "main");
  }
}

TEST_F(CommentFileTest, AProjectWithoutACommentFileLoadsWithoutAWord) {
  menu({"s", "=work"});
  std::filesystem::remove("work.mrc");
  ws.program.comments = {{0x1050, "not in the project"}};
  menu({"l", "=work"});
  EXPECT_EQ(said(), "Loaded work.mrv");
  EXPECT_TRUE(ws.program.comments.empty());
  // A link that leads nowhere is a file that exists and cannot be read.
  std::filesystem::create_symlink("nowhere.mrc", "work.mrc");
  menu({"l", "=work"});
  EXPECT_EQ(row(48), "Project loaded without comments: work.mrc: No such file or directory");
}

TEST_F(CommentFileTest, AProjectThatFailsToLoadLeavesTheCommentsAlone) {
  ws.program.comments = {{0x1000, "entry"}};
  putFile("broken.mrc", "1000 other\n");
  menu({"l", "=broken"});  // there is no broken.mrv
  EXPECT_EQ(row(48), "Cannot load broken.mrv: No such file or directory");
  EXPECT_EQ(ws.program.comments, (CommentMap{{0x1000, "entry"}}));
}

TEST_F(CommentFileTest, SavingReplacesTheFileWholeAndNamesAFailure) {
  putFile("work.mrc", "old contents\n");
  ws.program.comments = {{0x1000, "new"}};
  menu({"s", "=work"});
  EXPECT_EQ(fileBytes("work.mrc"), "1000 new\n");
  std::filesystem::create_directory("dir.mrc");
  menu({"s", "=dir"});
  EXPECT_EQ(row(48).substr(0, 20), "Cannot save dir.mrc:");
  EXPECT_TRUE(std::filesystem::is_directory("dir.mrc"));
}

}  // namespace
}  // namespace morva
