#include "browse/spawn_undo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <iterator>
#include <memory>

#include "browse_fixture.h"
#include "hang_guard.h"
#include "project/undo_file.h"
#include "trace/entry_labels.h"
#include "trace/labels.h"
#include "trace/spawn_queue.h"
#include "trace/tracer.h"

namespace morva {
namespace {

// Classes and labels, to compare the state before and after a command.
struct Snapshot {
  ByteMap classes;
  int32_t count;
  std::vector<std::pair<int32_t, std::string>> labels;
  int32_t firstEmpty;
  bool operator==(const Snapshot&) const = default;
};

class SpawnTest : public BrowseTest {
 protected:
  // $1000 to $11FF hex dump; code at $1100: lda #$01 / jsr $1110 / rts, $1110: rts.
  void SetUp() override {
    BrowseTest::SetUp();
    loadRange(0x1000, 0x200, kClassHexDump);
    place(0x1100, {0xA9, 0x01, 0x20, 0x10, 0x11, 0x60}, kClassHexDump);
    place(0x1110, {0x60}, kClassHexDump);
    label(0x1000, "start");
    label(0xFFD2, "kCHROUT");
  }

  Snapshot snapshot() const {
    Snapshot s{ws.program.classes, ws.program.labels.count, {}, 0};
    for (int32_t i = 0; i < ws.program.labels.count; ++i) {
      const LabelRecord& r = ws.program.labels.records[static_cast<size_t>(i)];
      s.labels.emplace_back(r.address, std::string(r.name.data(), r.name.size()));
    }
    s.firstEmpty = ws.program.labels.records[static_cast<size_t>(ws.program.labels.count)].address;
    return s;
  }

  // Spawns at a typed address; one key closes the tracer's summary.
  void spawnAt(const std::string& address) {
    showPage(ws.program.startAddress);
    script({"a", "=" + address, " "});
    spawnInteractive(ws, state);
    EXPECT_EQ(backend.keysLeft(), 0u);
  }
};

TEST_F(SpawnTest, SpawnTracesAndUndoRestoresEverything) {
  const Snapshot before = snapshot();
  spawnAt("$1100");
  EXPECT_EQ(row(1), "Saving UNDO information...");
  for (int32_t a = 0x1100; a <= 0x1105; ++a) EXPECT_EQ(readClass(ws, a), kClassAsm) << a;
  EXPECT_EQ(readClass(ws, 0x1110), kClassAsm);
  EXPECT_EQ(labelName(0x1100), "S1100");
  EXPECT_EQ(labelName(0x1110), "S1110");
  EXPECT_EQ(ws.undoAvailable, 1);
  EXPECT_EQ(ws.selectionStart, 0x1100);
  EXPECT_EQ(ws.selectionEnd, 0x1100);
  EXPECT_EQ(fileBytes(kUndoFileName).size(), 0x200u + 4 + 20 * (2 + 1));

  // Later changes are taken back as well.
  classify(0x1000, 0x100F, kClassAsciiDump);
  label(0x1050, "mine");
  undoSpawn(ws, state);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(ws.undoAvailable, 0);
  EXPECT_FALSE(std::filesystem::exists(kUndoFileName));
  // The highest label is still found: the records above count are empty.
  EXPECT_EQ(labelName(0xFFD2), "kCHROUT");

  showPage(ws.program.startAddress);
  backend.key("z");
  undoSpawn(ws, state);
  EXPECT_EQ(row(48), "No UNDO file yet.");
  EXPECT_EQ(ws.console.waitKey(), "z");
  EXPECT_TRUE(snapshot() == before);
}

// After "u" row 48 says which trace was undone and how many later commands
// that changed classes or labels were taken back with it.
struct UndoMessageCase {
  const char* what;
  std::vector<std::string> keys;  // in the browser, then "u" and Esc
  const char* message;
  bool unsaved = false;  // work is left that Esc asks about: the comment, the first trace
};

// A project loaded after the trace brought its own entry points; undo
// takes its labels back, and with them the entry points they name.
TEST_F(SpawnTest, UndoGivesBackTheEntryPointsOfTheLabelsBefore) {
  nameEntryPoint(ws.program, 0x1000);  // "start" becomes Entry00
  spawnAt("$1100");
  clearLabels(ws.program.labels);  // the project's labels, as loading it leaves them
  label(0x1110, "Entry00");
  ws.program.entryPoints = {0x1110};
  undoSpawn(ws, state);
  EXPECT_EQ(labelName(0x1000), "Entry00");
  EXPECT_EQ(heldEntryPoints(ws.program), std::vector<uint16_t>{0x1000});
}

TEST_F(SpawnTest, UndoSaysWhatItTookBack) {
  // "a" "a" types the spawn address; the space closes the tracer's summary.
  const std::vector<std::string> spawn1100 = {"a", "a", "=$1100", " "};
  const std::vector<std::string> spawn1110 = {"a", "a", "=$1110", " "};
  const std::vector<std::string> hexAtSpawn = {"c", "h"};  // the selection is the spawn address
  const std::vector<std::string> newLabel = {"l", "c", "=1050", "=mine"};
  const std::vector<std::string> comment = {";", "=note"};
  auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> keys;
    for (const auto& p : parts) keys.insert(keys.end(), p.begin(), p.end());
    return keys;
  };
  const std::vector<UndoMessageCase> cases = {
      {"the trace alone", spawn1100, "Undone: trace from $1100"},
      {"a class given", join({spawn1100, hexAtSpawn}), "Undone: trace from $1100, and 1 later change"},
      {"a class and a label", join({spawn1100, hexAtSpawn, newLabel}),
       "Undone: trace from $1100, and 2 later changes"},
      {"moving and a comment change nothing undo restores",
       join({spawn1100, {kKeyDown, "j", "=$1000"}, comment}), "Undone: trace from $1100", true},  // undo keeps comments
      {"the same class again is no change", join({spawn1100, hexAtSpawn, hexAtSpawn}),
       "Undone: trace from $1100, and 1 later change"},
      {"a second trace starts its own count", join({spawn1100, hexAtSpawn, spawn1110, newLabel}),
       "Undone: trace from $1110, and 1 later change", true},
  };
  const SavedState initial = captureState(ws.program);
  backend.keepFrames = true;
  for (const UndoMessageCase& c : cases) {
    SCOPED_TRACE(c.what);
    state = BrowserState{};
    applyState(ws.program, initial);
    ws.program.comments.clear();
    script(c.keys);
    script({"u", kKeyEsc});
    if (c.unsaved) script({kKeyEsc});
    runBrowser(ws, state);
    EXPECT_EQ(backend.keysLeft(), 0u);
    bool shown = false;
    for (const auto& frame : backend.frames) shown = shown || pageRow(frame.cells, 48) == c.message;
    backend.frames.clear();
    EXPECT_TRUE(shown) << "last row 48: " << frameRow(0, 48);
    EXPECT_EQ(ws.undoAvailable, 0);
  }
}

TEST_F(SpawnTest, AnalysisShowsItsReportAndUndoTakesItBack) {
  // $1120 installs $1140 as the IRQ routine: lda #<$1140 / sta $0314 /
  // lda #>$1140 / sta $0315 / rts; $1140: inc $d020 / jmp $ea31.
  place(0x1120, {0xA9, 0x40, 0x8D, 0x14, 0x03, 0xA9, 0x11, 0x8D, 0x15, 0x03, 0x60}, kClassHexDump);
  place(0x1140, {0xEE, 0x20, 0xD0, 0x4C, 0x31, 0xEA}, kClassHexDump);
  pushSpawn(ws, 0x1120, "S");
  traceQuietly(ws);
  const Snapshot before = snapshot();

  script({" "});  // closes the report
  analyseInteractive(ws, state);
  EXPECT_EQ(backend.keysLeft(), 0u);
  EXPECT_EQ(row(1), "Saving UNDO information...");
  EXPECT_EQ(row(3) + " " + row(4), "analysis: 6 code bytes beyond the trace (0 run, 0 explored, 0 tables, 6 pointers, 0 gaps), 1 entry points");
  EXPECT_EQ(row(5), "run: no entry point, nothing run");
  EXPECT_EQ(row(6), "executed: 0 code bytes from 0 starts (0 pieces that ran elsewhere)");
  EXPECT_EQ(row(7), "explored: 0 code bytes from 0 of 0 paths");
  EXPECT_EQ(row(8), "inline data: 0 bytes in 0 runs");
  EXPECT_EQ(row(9), "tables: 0 code bytes: 0 of words (0), 0 low/high (0), 0 RTS (0)");
  EXPECT_EQ(row(10), "pointers: 6 code bytes from 1 pointers");
  EXPECT_EQ(row(11), "gaps: 0 code bytes from 0 gaps");
  EXPECT_EQ(row(13), "Press any key...");
  for (int32_t a = 0x1140; a <= 0x1145; ++a) EXPECT_EQ(readClass(ws, a), kClassAsm) << a;
  EXPECT_EQ(labelName(0x1140), "S1140");
  EXPECT_EQ(ws.undoAvailable, 1);

  undoSpawn(ws, state);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(ws.undoAvailable, 0);
  EXPECT_EQ(row(48), "Undone: analysis");
}

TEST_F(SpawnTest, AnalysisFindsCodeThatRunsElsewhereAndUndoTakesItBack) {
  // $1000: ldx #7 / lda $1020,x / sta $C000,x / dex / bpl / jsr $C000 /
  // rts; $1020: lda #1 / sta $d020 / rts, and a byte, copied to $C000.
  place(0x1000, {0xA2, 0x07, 0xBD, 0x20, 0x10, 0x9D, 0x00, 0xC0, 0xCA, 0x10, 0xF7, 0x20, 0x00, 0xC0, 0x60},
        kClassHexDump);
  place(0x1020, {0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x60, 0xEA, 0xEA}, kClassHexDump);
  nameEntryPoint(ws.program, 0x1000);  // "start" becomes Entry00
  const std::vector<Region> before = {{0x1100, 0x1107, 0x2000}};
  ws.program.regions = before;
  script({" "});
  analyseInteractive(ws, state);
  // The region known before stays beside the one found.
  EXPECT_EQ(ws.program.regions, (std::vector<Region>{{0x1020, 0x1027, 0xC000}, {0x1100, 0x1107, 0x2000}}));
  undoSpawn(ws, state);
  EXPECT_EQ(row(48), "Undone: analysis");
  EXPECT_EQ(ws.program.regions, before);
}

TEST_F(SpawnTest, EscStopsTheAnalysisWhichKeepsWhatItFoundUntilThen) {
  // Two entry points: $1150 a busy loop (inx / jmp $1150) that would run
  // the whole budget, $1160 an rts; neither traced.
  place(0x1150, {0xE8, 0x4C, 0x50, 0x11}, kClassHexDump);
  place(0x1160, {0x60}, kClassHexDump);
  for (const uint16_t entry : {0x1150, 0x1160}) {
    addLabel(ws.program.labels, entry, "");
    nameEntryPoint(ws.program, entry);
  }
  const Snapshot before = snapshot();
  backend.keepFrames = true;
  backend.clockMs = 1000;     // a frame is due
  backend.typeAhead(kKeyEsc);  // seen by the analysis's first poll
  script({" "});               // closes the report
  analyseInteractive(ws, state);
  EXPECT_EQ(backend.keysLeft(), 0u);
  bool progressShown = false;
  for (const auto& frame : backend.frames) {
    progressShown = progressShown || pageRow(frame.cells, 48).starts_with("Analysing: run 1 of 2, ");
  }
  EXPECT_TRUE(progressShown);
  EXPECT_EQ(row(48), "");  // taken away before the report
  EXPECT_EQ(row(5), "stopped by the user after 1 of 2 runs and 0 rounds: what it found is kept");
  EXPECT_TRUE(row(6).ends_with("stopped at $1150: stopped by the user")) << row(6);
  EXPECT_EQ(readClass(ws, 0x1150), kClassAsm);      // the run executed it: kept
  EXPECT_EQ(readClass(ws, 0x1160), kClassHexDump);  // never run
  EXPECT_EQ(ws.undoAvailable, 1);
  EXPECT_TRUE(ws.program.addressEvidence.ran);  // what the run showed, for the exports
  undoSpawn(ws, state);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_FALSE(ws.program.addressEvidence.ran);  // taken back with the analysis
}

TEST_F(SpawnTest, AnalysisLabelsTheAddressesOperandsHoldAndUndoTakesThemBack) {
  // $1150: lda $1180 / sta $1181 / rts; $1180 is data.
  place(0x1150, {0xAD, 0x80, 0x11, 0x8D, 0x81, 0x11, 0x60}, kClassHexDump);
  pushSpawn(ws, 0x1150, "S");
  traceQuietly(ws);
  script({" "});
  analyseInteractive(ws, state);
  EXPECT_EQ(labelName(0x1180), "D1180");
  EXPECT_EQ(labelName(0x1181), "D1181");
  EXPECT_EQ(labelName(0xD020), "<none>");
  undoSpawn(ws, state);
  EXPECT_EQ(labelName(0x1180), "<none>");
}

TEST_F(SpawnTest, SecondUndoAfterTwoSpawnsFindsNoFile) {
  spawnAt("$1110");
  const Snapshot between = snapshot();
  spawnAt("$1100");
  EXPECT_EQ(readClass(ws, 0x1100), kClassAsm);
  undoSpawn(ws, state);
  EXPECT_TRUE(snapshot() == between);
  showPage(ws.program.startAddress);
  undoSpawn(ws, state);
  EXPECT_EQ(row(48), "No UNDO file yet.");
  EXPECT_TRUE(snapshot() == between);
}

TEST_F(SpawnTest, SpawnOnCodeOrALabelStillSavesUndo) {
  spawnAt("$1100");
  spawnAt("start");  // an existing label keeps its name
  EXPECT_EQ(labelName(0x1000), "start");
  EXPECT_EQ(ws.undoAvailable, 1);
  spawnAt("$1100");  // already code: the trail ends at once
  EXPECT_EQ(ws.undoAvailable, 1);
  EXPECT_TRUE(std::filesystem::exists(kUndoFileName));
}

TEST_F(SpawnTest, CursorPicksTheRowAndEscLeavesItSelected) {
  const Snapshot before = snapshot();
  showPage(ws.program.startAddress);
  script({kKeyDown, kKeyDown, kKeyEsc});
  spawnInteractive(ws, state);
  EXPECT_EQ(ws.selectionStart, 0x1020);
  EXPECT_EQ(ws.selectionEnd, 0x1020);
  EXPECT_FALSE(std::filesystem::exists(kUndoFileName));
  EXPECT_EQ(ws.undoAvailable, 0);
  EXPECT_TRUE(snapshot() == before);

  // Enter on a row traces from it.  The program has 32 rows: after 31 downs
  // the cursor is on the last one, and each further down scrolls one row.
  showPage(ws.program.startAddress);
  script(std::vector<std::string>(47, kKeyDown));
  script({kKeyEnter, " "});
  spawnInteractive(ws, state);
  EXPECT_EQ(state.topAddress, 0x1100);
  EXPECT_EQ(ws.selectionStart, 0x11F0);
  EXPECT_EQ(labelName(0x11F0), "S11F0");
  EXPECT_EQ(ws.undoAvailable, 1);
}

TEST_F(SpawnTest, UnwritableUndoFileStopsTheSpawn) {
  std::filesystem::create_directory(kUndoFileName);
  const Snapshot before = snapshot();
  showPage(ws.program.startAddress);
  script({"a", "=$1100"});
  spawnInteractive(ws, state);
  EXPECT_EQ(row(48).rfind("Cannot save undo.tmp: ", 0), 0u) << row(48);
  EXPECT_NE(row(48).find("; nothing traced"), std::string::npos);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(ws.undoAvailable, 0);
  EXPECT_TRUE(std::filesystem::is_directory(kUndoFileName));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

// undo.tmp as a link to the program file (or a file read this run) is not
// written through: the spawn is refused as for an unwritable undo file.
TEST_F(SpawnTest, AnUndoFileLinkedToTheProgramStopsTheSpawn) {
  ws.typedFileName = "prog.prg";
  putFile("prog.prg", "the program");
  std::filesystem::create_symlink("prog.prg", kUndoFileName);
  const Snapshot before = snapshot();
  showPage(ws.program.startAddress);
  script({"a", "=$1100"});
  spawnInteractive(ws, state);
  EXPECT_EQ(row(48), "undo.tmp is the program file; nothing traced");
  EXPECT_EQ(fileBytes("prog.prg"), "the program");
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(ws.undoAvailable, 0);
}

TEST_F(BrowseTest, UndoFileLayoutByteForByte) {
  loadSixHundredLabels();
  showPage(ws.program.startAddress);
  ws.console.clearScreen();
  std::string reason;
  ASSERT_TRUE(writeUndoFile(ws, reason)) << reason;
  EXPECT_EQ(row(1), "..");
  const std::string bytes = fileBytes(kUndoFileName);
  ASSERT_EQ(bytes.size(), 12536u);
  for (int32_t i = 0; i < 512; ++i) ASSERT_EQ(bytes[static_cast<size_t>(i)], static_cast<char>(readClass(ws, 0x0801 + i)));
  EXPECT_EQ(bytes.substr(512, 4), "0258");
  EXPECT_EQ(bytes.substr(516, 8), "10001004");
  EXPECT_EQ(bytes.substr(516 + 599 * 4, 4), hex4(0x1000 + 4 * 599));
  EXPECT_EQ(bytes.substr(516 + 600 * 4, 4), "0000");  // the empty record's 65536
  const size_t names = 516 + 601 * 4;
  EXPECT_EQ(bytes.substr(names, 16), "N000            ");
  EXPECT_EQ(bytes.substr(names + 599 * 16, 16), "N599            ");

  // Read back over a changed state.
  classify(0x0801, 0x0A00, kClassAsm);
  label(0x0900, "extra");
  ws.undoAvailable = 1;
  ASSERT_TRUE(readUndoFile(ws, reason)) << reason;
  EXPECT_EQ(ws.program.labels.count, 600);
  EXPECT_EQ(readClass(ws, 0x0801), kClassBasic);
  EXPECT_EQ(readClass(ws, 0x0A00), kClassHexDump);
  EXPECT_EQ(labelName(0x0900), "<none>");
  EXPECT_EQ(labelName(0x1000 + 4 * 599), "N599");
  EXPECT_EQ(ws.program.labels.records[600].address, kEmptyLabelAddress);
}

// The modification time of a file, to give a rewritten file its old time back.
struct timespec modifiedAt(const char* path) {
  struct stat info {};
  EXPECT_EQ(::stat(path, &info), 0) << path;
  return info.st_mtim;
}

void setModified(const char* path, const struct timespec& when) {
  const struct timespec times[2] = {when, when};
  EXPECT_EQ(::utimensat(AT_FDCWD, path, times, 0), 0) << path;
}

// Writes bytes over the file in place (same inode) and gives it back its
// modification time.
void rewriteKeepingTime(const char* path, const std::string& bytes) {
  const struct timespec when = modifiedAt(path);
  putFile(path, bytes);
  setModified(path, when);
}

TEST_F(SpawnTest, UndoTakesBackOnlyTheFileThisRunWrote) {
  const std::string changed = "undo.tmp was changed by another program; nothing undone";
  struct Case {
    const char* name;
    std::function<void(const std::string& written)> change;
    std::string message;
  };
  const size_t countAt = 0x200;
  const auto withBadCount = [&](const std::string& written) {
    return written.substr(0, countAt) + "ZZZZ" + written.substr(countAt + 4);
  };
  const std::vector<Case> cases = {
      {"deleted", [](const std::string&) { std::filesystem::remove(kUndoFileName); },
       "Cannot undo: undo.tmp: No such file or directory"},
      {"replaced by a copy (another inode)",
       [](const std::string& written) {
         putFile("copy", written);
         std::filesystem::rename("copy", kUndoFileName);
       },
       changed},
      {"the same bytes written again", [](const std::string& written) { putFile(kUndoFileName, written); }, changed},
      {"emptied", [](const std::string&) { putFile(kUndoFileName, ""); }, changed},
      {"cut in the names", [](const std::string& written) { putFile(kUndoFileName, written.substr(0, written.size() - 1)); },
       changed},
      {"the count spoiled", [&](const std::string& written) { putFile(kUndoFileName, withBadCount(written)); }, changed},
      {"a directory in its place",
       [](const std::string&) {
         std::filesystem::remove(kUndoFileName);
         std::filesystem::create_directory(kUndoFileName);
       },
       changed},
      // Only a change that keeps inode, size and time gets as far as the
      // check of the contents.
      {"the count spoiled, size and time kept", [&](const std::string& written) { rewriteKeepingTime(kUndoFileName, withBadCount(written)); },
       "Cannot undo: undo.tmp holds no valid label count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(kUndoFileName);
    spawnAt("$1100");
    classify(0x1000, 0x10FF, kClassAsciiDump);
    const Snapshot now = snapshot();
    c.change(fileBytes(kUndoFileName));
    showPage(ws.program.startAddress);
    undoSpawn(ws, state);
    EXPECT_EQ(row(48), c.message);
    EXPECT_TRUE(snapshot() == now);
    EXPECT_EQ(ws.undoAvailable, 1);
  }
  // The written bytes put back with the file's own inode, size and time
  // make it the file written again.
  std::filesystem::remove_all(kUndoFileName);
  const Snapshot beforeSpawn = snapshot();
  spawnAt("$1100");
  const std::string written = fileBytes(kUndoFileName);
  rewriteKeepingTime(kUndoFileName, withBadCount(written));
  rewriteKeepingTime(kUndoFileName, written);
  classify(0x1000, 0x10FF, kClassHexDump);
  undoSpawn(ws, state);
  EXPECT_EQ(ws.undoAvailable, 0);
  EXPECT_TRUE(snapshot() == beforeSpawn);
  EXPECT_FALSE(std::filesystem::exists(kUndoFileName));
}

// A second MORVA in the same folder: its own workspace and console, on a
// copy of the first one's program, classes and labels.  Its open of
// undo.tmp is another open file, so the two runs' locks meet as they would
// between two processes.
struct OtherRun {
  explicit OtherRun(const Workspace& first) : owned(std::make_unique<Workspace>()), ws(*owned) {
    ws.program = first.program;
    ws.console.attach(&backend);
    backend.keepFrames = false;
    ws.console.setMode();
  }
  // "a" at a typed address; `traced` adds the key that closes the tracer's summary.
  void spawnAt(const std::string& address, bool traced) {
    state.page = drawPage(ws, ws.program.startAddress);
    backend.key("a");
    backend.typeLine(address);
    if (traced) backend.key(" ");
    spawnInteractive(ws, state);
    EXPECT_EQ(backend.keysLeft(), 0u);
  }
  void undo() {
    state.page = drawPage(ws, ws.program.startAddress);
    undoSpawn(ws, state);
  }
  std::string row(int r) const { return shownRow(ws.console, r); }

  ScriptedBackend backend;
  std::unique_ptr<Workspace> owned;
  Workspace& ws;
  BrowserState state;
};

size_t filesHere() {
  return static_cast<size_t>(
      std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()));
}

TEST_F(SpawnTest, SecondRunCannotSpawnWhileTheFirstMayUndo) {
  OtherRun second(ws);
  const auto secondClasses = second.ws.program.classes;
  const int32_t secondCount = second.ws.program.labels.count;

  spawnAt("$1110");
  const Snapshot afterFirstSpawn = snapshot();
  const std::string firstFile = fileBytes(kUndoFileName);
  second.spawnAt("$1100", false);
  EXPECT_EQ(second.row(48), "undo.tmp is in use by another MORVA; nothing traced");
  EXPECT_TRUE(second.ws.program.classes == secondClasses);
  EXPECT_EQ(second.ws.program.labels.count, secondCount);
  EXPECT_EQ(second.ws.undoAvailable, 0);
  EXPECT_EQ(fileBytes(kUndoFileName), firstFile);
  EXPECT_EQ(filesHere(), 1u);  // no temporary file left

  // A second spawn of the first run replaces its own file and keeps it locked.
  spawnAt("$1100");
  second.spawnAt("$1100", false);
  EXPECT_EQ(second.row(48), "undo.tmp is in use by another MORVA; nothing traced");
  EXPECT_EQ(second.ws.undoAvailable, 0);
  second.undo();
  EXPECT_EQ(second.row(48), "No UNDO file yet.");

  undoSpawn(ws, state);
  EXPECT_TRUE(snapshot() == afterFirstSpawn);
  EXPECT_FALSE(std::filesystem::exists(kUndoFileName));

  // Once the first run's undo is done the file is free for the second.
  second.spawnAt("$1100", true);
  EXPECT_EQ(second.ws.undoAvailable, 1);
  EXPECT_EQ(readClass(second.ws, 0x1100), kClassAsm);
  second.undo();
  EXPECT_EQ(second.ws.undoAvailable, 0);
  EXPECT_TRUE(second.ws.program.classes == secondClasses);
}

TEST_F(SpawnTest, TheLockEndsWithTheRun) {
  auto first = std::make_unique<OtherRun>(ws);
  first->spawnAt("$1110", true);
  ASSERT_EQ(first->ws.undoAvailable, 1);
  first.reset();  // the run ends without an undo: its file stays, unlocked
  ASSERT_TRUE(std::filesystem::exists(kUndoFileName));
  spawnAt("$1100");
  EXPECT_EQ(ws.undoAvailable, 1);
  EXPECT_EQ(readClass(ws, 0x1100), kClassAsm);
  undoSpawn(ws, state);
  EXPECT_EQ(readClass(ws, 0x1100), kClassHexDump);
  EXPECT_EQ(ws.undoAvailable, 0);
}

TEST_F(SpawnTest, UndoLeavesAnotherRunsFileAlone) {
  // The first run's file is deleted by hand; the second run then spawns and
  // writes its own: the first run's undo must not restore the second's state.
  OtherRun second(ws);
  spawnAt("$1110");
  const Snapshot firstNow = snapshot();
  std::filesystem::remove(kUndoFileName);
  addLabel(second.ws.program.labels, 0x1050, "other");  // the second run has labels of its own
  second.spawnAt("$1100", true);
  ASSERT_EQ(second.ws.undoAvailable, 1);
  const std::string secondFile = fileBytes(kUndoFileName);

  showPage(ws.program.startAddress);
  undoSpawn(ws, state);
  EXPECT_EQ(row(48), "undo.tmp was changed by another program; nothing undone");
  EXPECT_TRUE(snapshot() == firstNow);
  EXPECT_EQ(fileBytes(kUndoFileName), secondFile);

  second.undo();
  EXPECT_EQ(second.ws.undoAvailable, 0);
  EXPECT_EQ(readClass(second.ws, 0x1100), kClassHexDump);
  const int32_t other = findLabelByAddress(second.ws.program.labels, 0x1050);
  ASSERT_GE(other, 0);
  EXPECT_EQ(trimmedName(second.ws.program.labels.records[static_cast<size_t>(other)]), "other");
}

// Whatever stands as undo.tmp in place of the file this run wrote, a FIFO
// or a huge file among them, is refused at once without reading it.
TEST_F(SpawnTest, UndoFileThatIsNoFileOrTooLargeIsRefusedAtOnce) {
  spawnAt("$1100");
  const std::string good = fileBytes(kUndoFileName);
  const size_t largest = largestUndo(loadedLength(ws));
  EXPECT_EQ(largest, 0x200u + 4 + 20 * 3001);
  struct Case {
    const char* name;
    uintmax_t size;  // 0: a FIFO
  };
  const std::vector<Case> cases = {{"a FIFO", 0}, {"3 GB", 3'000'000'000u}, {"one byte too many", largest + 1}};
  const Snapshot now = snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HangGuard guard;
    std::filesystem::remove(kUndoFileName);
    if (c.size == 0) {
      ASSERT_EQ(::mkfifo(kUndoFileName, 0644), 0);
    } else {
      putFile(kUndoFileName, good);
      std::filesystem::resize_file(kUndoFileName, c.size);
    }
    showPage(ws.program.startAddress);
    undoSpawn(ws, state);
    EXPECT_EQ(row(48), "undo.tmp was changed by another program; nothing undone");
    EXPECT_TRUE(snapshot() == now);
    EXPECT_EQ(ws.undoAvailable, 1);
  }
}

TEST_F(SpawnTest, ReadOnlyUndoFileStopsTheSpawn) {
  putFile(kUndoFileName, "old");
  ASSERT_EQ(::chmod(kUndoFileName, 0444), 0);
  const Snapshot before = snapshot();
  showPage(ws.program.startAddress);
  script({"a", "=$1100"});
  spawnInteractive(ws, state);
  EXPECT_EQ(row(48), "undo.tmp is read-only; nothing traced");
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(fileBytes(kUndoFileName), "old");
}

}  // namespace
}  // namespace morva
