#include "trace/xrefs.h"

#include "workspace_fixture.h"

namespace morva {
namespace {

class XrefsTest : public WorkspaceTest {
 protected:
  // The references to `target` as "from:kind" words.
  std::string refs(int32_t target) {
    std::string out;
    for (const XrefEntry& e : xrefsTo(currentXrefs(ws.program, index), target)) {
      if (!out.empty()) out += ' ';
      out += hex4(e.from) + ":" + std::string(xrefKindName(e.kind));
    }
    return out;
  }
  XrefIndex index;
};

struct ModeCase {
  const char* name;
  std::vector<int> bytes;  // one instruction at $1000
  int32_t target;
  const char* kind;
};

TEST_F(XrefsTest, EveryAddressingModeNamesItsAddressOnceWithItsKind) {
  const std::vector<ModeCase> cases = {
      {"jsr", {0x20, 0x00, 0xC0}, 0xC000, "call"},
      {"jmp", {0x4C, 0x00, 0xC0}, 0xC000, "jump"},
      {"jmp indirect", {0x6C, 0x00, 0xC0}, 0xC000, "jump"},
      {"lda abs", {0xAD, 0x00, 0xC0}, 0xC000, "read"},
      {"lda abs,x", {0xBD, 0x00, 0xC0}, 0xC000, "read"},
      {"lda abs,y", {0xB9, 0x00, 0xC0}, 0xC000, "read"},
      {"bit abs", {0x2C, 0x00, 0xC0}, 0xC000, "read"},
      {"cmp abs", {0xCD, 0x00, 0xC0}, 0xC000, "read"},
      {"sta abs", {0x8D, 0x00, 0xC0}, 0xC000, "write"},
      {"sta abs,x", {0x9D, 0x00, 0xC0}, 0xC000, "write"},
      {"stx abs", {0x8E, 0x00, 0xC0}, 0xC000, "write"},
      {"sty abs", {0x8C, 0x00, 0xC0}, 0xC000, "write"},
      {"inc abs", {0xEE, 0x00, 0xC0}, 0xC000, "read-modify-write"},
      {"asl abs,x", {0x1E, 0x00, 0xC0}, 0xC000, "read-modify-write"},
      {"ror abs", {0x6E, 0x00, 0xC0}, 0xC000, "read-modify-write"},
      {"lda zp", {0xA5, 0xFB}, 0x00FB, "read"},
      {"ldx zp,y", {0xB6, 0xFB}, 0x00FB, "read"},
      {"sta zp,x", {0x95, 0xFB}, 0x00FB, "write"},
      {"stx zp,y", {0x96, 0xFB}, 0x00FB, "write"},
      {"dec zp", {0xC6, 0xFB}, 0x00FB, "read-modify-write"},
      {"lsr zp,x", {0x56, 0xFB}, 0x00FB, "read-modify-write"},
      {"lda (zp),y", {0xB1, 0xFB}, 0x00FB, "read"},
      {"sta (zp),y", {0x91, 0xFB}, 0x00FB, "write"},
      {"lda (zp,x)", {0xA1, 0xFB}, 0x00FB, "read"},
      {"sta (zp,x)", {0x81, 0xFB}, 0x00FB, "write"},
      {"bne forward", {0xD0, 0x0E}, 0x1010, "branch"},
      {"bcc to itself", {0x90, 0xFE}, 0x1000, "branch"},
      {"bpl backward", {0x10, 0x80}, 0x0F82, "branch"},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    load(0x1000, c.bytes, kClassAsm);
    EXPECT_EQ(refs(c.target), "1000:" + std::string(c.kind));
    EXPECT_EQ(currentXrefs(ws.program, index).entries.size(), 1u);  // nothing else, nothing twice
    OperandRef ref;
    ASSERT_TRUE(operandRef(ws.program, 0x1000, ref));
    EXPECT_EQ(ref.target, c.target);
  }
}

TEST_F(XrefsTest, FormsWithoutAnOperandAddressNameNothing) {
  // lda #$FB, asl a, rts, an undefined opcode, brk
  load(0x1000, {0xA9, 0xFB, 0x0A, 0x60, 0x02, 0x00}, kClassAsm);
  EXPECT_TRUE(currentXrefs(ws.program, index).entries.empty());
  for (int32_t a : {0x1000, 0x1002, 0x1003, 0x1004, 0x1005}) {
    OperandRef ref;
    EXPECT_FALSE(operandRef(ws.program, a, ref)) << hex4(a);
  }
}

TEST_F(XrefsTest, BranchTargetsWrapAroundTheAddressSpace) {
  load(0x0000, {0x10, 0xF0}, kClassAsm);  // bpl from $0000 back to $FFF2
  EXPECT_EQ(refs(0xFFF2), "0000:branch");
}

TEST_F(XrefsTest, DataRowsAreNeverCounted) {
  // jsr $C000 as a hex dump, as text and as code, one after the other.
  load(0x1000, {0x20, 0x00, 0xC0}, kClassHexDump);
  place(0x1003, {0x20, 0x00, 0xC0}, kClassAsciiDump);
  place(0x1006, {0x20, 0x00, 0xC0}, kClassAsm);
  ws.program.endAddress = 0x1008;
  EXPECT_EQ(refs(0xC000), "1006:call");
}

TEST_F(XrefsTest, TheWalkKeepsToInstructionBoundariesFromTheStartOfEachRun) {
  // lda #$20 / brk / cpy #$8D ... : the bytes 20 00 C0 at $1001 are no jsr.
  load(0x1000, {0xA9, 0x20, 0x00, 0xC0, 0x8D, 0x20, 0xD0}, kClassAsm);
  EXPECT_EQ(refs(0xC000), "");
  // A new Asm run after a data byte starts its own walk: jsr $C000 at $1008.
  place(0x1007, {0xFF}, kClassHexDump);
  place(0x1008, {0x20, 0x00, 0xC0}, kClassAsm);
  ws.program.endAddress = 0x100A;
  EXPECT_EQ(refs(0xC000), "1008:call");
}

TEST_F(XrefsTest, ReferencesComeInAddressOrderPerTarget) {
  load(0x1000,
       {0x20, 0xD2, 0xFF,    // jsr $FFD2
        0x8D, 0x20, 0xD0,    // sta $D020
        0x20, 0xD2, 0xFF,    // jsr $FFD2
        0xEE, 0x20, 0xD0,    // inc $D020
        0x4C, 0xD2, 0xFF},   // jmp $FFD2
       kClassAsm);
  EXPECT_EQ(refs(0xFFD2), "1000:call 1006:call 100C:jump");
  EXPECT_EQ(refs(0xD020), "1003:write 1009:read-modify-write");
  EXPECT_EQ(refs(0xD021), "");
  EXPECT_EQ(refs(0x1FFD2), "1000:call 1006:call 100C:jump");  // modulo 65536
}

TEST_F(XrefsTest, TheIndexIsRebuiltOnlyAfterAChange) {
  load(0x1000, {0x20, 0xD2, 0xFF, 0x20, 0xD2, 0xFF}, kClassAsm);
  ASSERT_EQ(refs(0xFFD2), "1000:call 1003:call");
  // Without a change the same index answers: a mark put into it stays.
  index.entries[0].from = 0x4242;
  EXPECT_EQ(refs(0xFFD2), "4242:call 1003:call");
  // A class change, a byte change and a new loaded range each rebuild it.
  classify(0x1003, 0x1005, kClassHexDump);
  EXPECT_EQ(refs(0xFFD2), "1000:call");
  writeByte(ws, 0x1002, 0xE0);
  EXPECT_EQ(refs(0xFFD2), "");
  EXPECT_EQ(refs(0xE0D2), "1000:call");
  index.entries[0].from = 0x4242;
  ws.program.endAddress = 0x1001;
  EXPECT_EQ(refs(0xE0D2), "1000:call");
}

TEST_F(XrefsTest, AFullProgramOfCodeIndexesEveryInstruction) {
  // $0000-$FFFF of "lda $1000": 21845 reads of $1000 and one "brk" at $FFFF.
  std::vector<int> bytes;
  for (int i = 0; i < 21845; ++i) bytes.insert(bytes.end(), {0xAD, 0x00, 0x10});
  bytes.push_back(0x00);
  load(0x0000, bytes, kClassAsm);
  const auto list = xrefsTo(currentXrefs(ws.program, index), 0x1000);
  ASSERT_EQ(list.size(), 21845u);
  EXPECT_EQ(list.front().from, 0x0000);
  EXPECT_EQ(list.back().from, 0xFFFC);
}

}  // namespace
}  // namespace morva
