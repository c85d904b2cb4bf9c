#include "analyse/text_runs.h"

#include <string>
#include <vector>

#include "analyse/analysis.h"
#include "trace/spawn_queue.h"
#include "trace/tracer.h"
#include "workspace_fixture.h"

namespace morva {
namespace {

// $1000: lda $1040,x / lda #$60 / ldx #$10 / jsr $1030 / rts, and $1030:
// rts.  Code reads $1040 with an absolute operand and makes $1060 with an
// immediate pair; nothing points at $1080.  The rest are zeros (BRK, never
// code), Hex Dump.
class TextRunsTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    load(0x1000, std::vector<int>(0x100, 0), kClassHexDump);
    place(0x1000, {0xBD, 0x40, 0x10, 0xA9, 0x60, 0xA2, 0x10, 0x20, 0x30, 0x10, 0x60}, kClassHexDump);
    place(0x1030, {0x60}, kClassHexDump);
  }
  // Traces the code, analyses with or without the run, and gives the
  // class of each byte from `first` on, 'T' for ASCII dump, '.' for Hex.
  std::string classesAfter(int32_t first, int32_t count, const RunEvidence* run) {
    pushSpawn(ws, 0x1000, "S");
    traceQuietly(ws);
    analyseProgram(ws.program, run);
    std::string out;
    for (int32_t a = first; a < first + count; ++a) {
      const ByteClass c = readClass(ws, a);
      out += c == kClassAsciiDump ? 'T' : c == kClassHexDump ? '.' : '?';
    }
    return out;
  }
};

TEST_F(TextRunsTest, TextThatCodeReadsBecomesAsciiDump) {
  const struct {
    const char* what;
    int32_t at;
    std::vector<int> bytes;
    const char* classes;  // of the bytes and the one after them
  } cases[] = {
      {"cc65's Hello, read with an absolute operand", 0x1040, {0xC8, 0x45, 0x4C, 0x4C, 0x4F, 0x00}, "TTTTTT."},
      {"text made with an immediate pair", 0x1060, {0xD4, 0x45, 0x58, 0x54, 0x0D, 0x00}, "TTTTTT."},
      {"signs and digits, ended by a zero", 0x1040, {0x2D, 0x31, 0x32, 0x38, 0x00}, "TTTTT."},
      // Without a zero, eight characters and a letter.
      {"letters up to a byte of no text", 0x1040, {0xC1, 0x42, 0x43, 0x44, 0x20, 0x31, 0x32, 0x2E, 0xFF}, "TTTTTTTT.."},
      {"seven letters up to a byte of no text", 0x1040, {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0xFF}, "........."},
      {"digits up to a byte of no text", 0x1040, {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0xFF}, ".........."},
      {"three characters", 0x1040, {0xC8, 0x49, 0x21, 0x00}, "....."},
      {"nothing points at it", 0x1080, {0xC8, 0x45, 0x4C, 0x4C, 0x4F, 0x00}, "......."},
      {"no text where code points", 0x1040, {0x93, 0xC8, 0x45, 0x4C, 0x4C, 0x00}, "......."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    place(c.at, c.bytes, kClassHexDump);
    EXPECT_EQ(classesAfter(c.at, static_cast<int32_t>(c.bytes.size()) + 1, nullptr), c.classes);
  }
}

// A class the user gave stays, and the text before it is too short.
TEST_F(TextRunsTest, AClassOfTheUsersEndsTheText) {
  place(0x1040, {0xC8, 0x45, 0x4C, 0x4C, 0x4F, 0x00}, kClassHexDump);
  place(0x1043, {0x4C}, kClassWordDump);
  EXPECT_EQ(classesAfter(0x1040, 3, nullptr), "...");
  EXPECT_EQ(readClass(ws, 0x1043), kClassWordDump);
}

// Text that no code points at is text where the run read it to its end.
TEST_F(TextRunsTest, TheRunShowsTextItReadWhole) {
  const struct {
    const char* what;
    int32_t readFirst;
    int32_t readLast;
    const char* classes;
  } cases[] = {
      {"read whole", 0x1080, 0x1085, "TTTTTT."},
      {"read from its second byte on", 0x1081, 0x1085, ".TTTTT."},
      {"read to the byte before its zero", 0x1080, 0x1084, "......."},
      {"too little of it read", 0x1080, 0x1082, "......."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    place(0x1080, {0xC8, 0x45, 0x4C, 0x4C, 0x4F, 0x00}, kClassHexDump);
    RunEvidence run;
    for (int32_t a = c.readFirst; a <= c.readLast; ++a) run.seen[static_cast<size_t>(a)] |= kSeenRead;
    EXPECT_EQ(classesAfter(0x1080, 7, &run), c.classes);
  }
}

}  // namespace
}  // namespace morva
