#include "export/assembler_source.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/loader.h"
#include "trace/builtin_labels.h"
#include "workspace_fixture.h"

namespace morva {
namespace {

class AssemblerSourceTest : public WorkspaceTest {
 protected:
  std::string source(const Dialect& dialect) {
    std::string text;
    std::string reason;
    EXPECT_TRUE(assemblerSource(ws.program, dialect, info, text, reason)) << reason;
    return text;
  }
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The line that sets the program counter to the origin.
  static bool originLine(const Dialect& dialect, const std::string& line) {
    return line == "        " + std::string(dialect.origin) + "origin";
  }
  // The lines after the origin line, without the empty ones.
  std::vector<std::string> body(const Dialect& dialect) {
    std::vector<std::string> out;
    bool inBody = false;
    for (const std::string& line : lines(source(dialect))) {
      if (inBody && !line.empty()) out.push_back(line);
      if (originLine(dialect, line)) inBody = true;
    }
    return out;
  }
  // The label definitions before the code ("name = value"), the origin's
  // own line left out.
  std::vector<std::string> equates(const Dialect& dialect) {
    std::vector<std::string> out;
    for (const std::string& line : lines(source(dialect))) {
      if (originLine(dialect, line)) break;
      if (line.find(" = ") != std::string::npos && line[0] != ' ' && line[0] != ';' &&
          line.rfind("origin = ", 0) != 0) {
        out.push_back(line);
      }
    }
    return out;
  }

  ExportInfo info{"demo.prg", "+b", "demo.asm", "demo-out.prg"};
};

struct InstructionCase {
  const char* what;
  std::vector<int> bytes;
  const char* tass;
  const char* acme;
  const char* ca65;
};

// One instruction at $1000, with a label "ptr" at $00FB and "far" at $2000.
const InstructionCase kInstructions[] = {
    {"absolute below $100", {0xAD, 0x12, 0x00}, "lda @w $0012", "lda+2 $0012", "lda a:$0012"},
    {"absolute,x below $100", {0xBD, 0xFF, 0x00}, "lda @w $00FF,x", "lda+2 $00FF,x", "lda a:$00FF,x"},
    {"absolute,y below $100", {0xB9, 0x00, 0x00}, "lda @w $0000,y", "lda+2 $0000,y", "lda a:$0000,y"},
    {"absolute label below $100", {0x8D, 0xFB, 0x00}, "sta @w ptr", "sta+2 ptr", "sta a:ptr"},
    {"absolute label", {0x4C, 0x00, 0x20}, "jmp far", "jmp far", "jmp far"},
    {"absolute", {0xAD, 0xFF, 0xFF}, "lda $FFFF", "lda $FFFF", "lda $FFFF"},
    {"zero page", {0xA5, 0x12}, "lda $12", "lda $12", "lda $12"},
    {"zero page label", {0xA5, 0xFB}, "lda ptr", "lda+1 ptr", "lda z:ptr"},
    {"zero page,y label", {0xB6, 0xFB}, "ldx ptr,y", "ldx+1 ptr,y", "ldx z:ptr,y"},
    {"indexed indirect", {0xA1, 0xFB}, "lda (ptr,x)", "lda (ptr,x)", "lda (ptr,x)"},
    {"indirect indexed", {0xB1, 0x10}, "lda ($10),y", "lda ($10),y", "lda ($10),y"},
    {"indirect jump", {0x6C, 0x00, 0x20}, "jmp (far)", "jmp (far)", "jmp (far)"},
    {"immediate", {0xA9, 0x41}, "lda #$41", "lda #$41", "lda #$41"},
    {"accumulator", {0x0A}, "asl", "asl", "asl"},
    {"implied", {0x60}, "rts", "rts", "rts"},
    {"branch back", {0xD0, 0xFE}, "bne $1000", "bne $1000", "bne $1000"},
};

TEST_F(AssemblerSourceTest, InstructionsKeepTheirEncodingInEachDialect) {
  for (const InstructionCase& c : kInstructions) {
    ws.program.labels = LabelTable{};
    load(0x1000, c.bytes, kClassAsm);
    label(0x00FB, "ptr");
    label(0x2000, "far");
    const char* want[] = {c.tass, c.acme, c.ca65};
    const Dialect* dialects[] = {&dialect64tass(), &dialectAcme(), &dialectCa65()};
    for (int d = 0; d < 3; ++d) {
      const std::vector<std::string> got = body(*dialects[d]);
      ASSERT_FALSE(got.empty()) << c.what;
      std::string statement = got[0].substr(8);
      statement.erase(statement.find_last_not_of(' ', statement.find(';') - 1) + 1);
      EXPECT_EQ(statement, want[d]) << c.what << " in " << dialects[d]->name;
    }
  }
}

TEST_F(AssemblerSourceTest, RowsOfEachClassAsSourceLines) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    int cls;
    std::vector<std::string> want;  // 64tass
  };
  const Case cases[] = {
      // The link is the next line's label; SYS2061 lies outside the program.
      {"BASIC line",
       {0x0A, 0x10, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00},
       kClassBasic,
       {"        .byte <l_100a,>l_100a,$0A,$00,$9E,$32,$30,$36,$31,$00 ; $1000 ; 10 SYS2061",
        "l_100a",
        "        .byte $00,$00                  ; $100A ; <End of BASIC program>"}},
      {"sprite",
       {0x81, 0xFF, 0x00, 0x3C},
       kClassSprite,
       {"        .byte %10000001,%11111111,%00000000 ; $1000", "        .byte %00111100                ; $1003"}},
      {"multicolour character", {0xE4}, kClassMultiCharacter, {"        .byte %11100100                ; $1000"}},
      {"word dump with an odd byte",
       {0x34, 0x12, 0x78, 0x56, 0x9A},
       kClassWordDump,
       {"        .word $1234,$5678              ; $1000", "        .byte $9A                      ; $1004"}},
      {"text with a quote and a control byte",
       {0x48, 0x49, 0x22, 0x0D, 0x21},
       kClassAsciiDump,
       {"        .text \"HI\",$22,$0D,\"!\"         ; $1000"}},
      {"text without plain characters", {0x01, 0x02}, kClassAsciiDump, {"        .byte $01,$02                  ; $1000"}},
      // The listing shows "Wa A" here; the source keeps the bytes as they are.
      {"PETSCII text", {0xD7, 0x41, 0x20, 0x61}, kClassAsciiDump, {"        .text $D7,\"A a\"                ; $1000"}},
      {"an opcode without a mnemonic", {0x02}, kClassAsm, {"        .byte $02                      ; $1000 xxx"}},
      {"an operand past the program's end",
       {0x20, 0xD2},
       kClassAsm,
       {"        .byte $20,$D2                  ; $1000 jsr @w $00D2"}},
      {"a class without a row format", {1, 2, 3}, kClass32BitDump, {"        .byte $01,$02,$03              ; $1000"}},
  };
  for (const Case& c : cases) {
    ws.program.labels = LabelTable{};
    ws.program.memory.fill(0);
    ws.program.classes.fill(0);
    load(0x1000, c.bytes, c.cls);
    EXPECT_EQ(body(dialect64tass()), c.want) << c.what;
  }
}

// A BASIC line that runs over several screen rows is one comment, its
// text whole: the blank where the screen wraps is kept.
TEST_F(AssemblerSourceTest, ALongBasicLineIsCommentedWhole) {
  std::vector<int> line = {0x00, 0x00, 0x0A, 0x00};
  line.insert(line.end(), 48, 'A');  // from column 32 up to column 79
  line.insert(line.end(), {' ', 0x99, 0x00, 0x00, 0x00});  // a blank on column 80, PRINT on the next row
  line[0] = 0x1000 + static_cast<int>(line.size()) - 2;
  line[1] = 0x10;
  load(0x1000, line, kClassBasic);
  const std::string text = source(dialect64tass());
  EXPECT_NE(text.find("; 10 " + std::string(48, 'A') + " PRINT\n"), std::string::npos) << text;
}

TEST_F(AssemblerSourceTest, HiResDataIsEightBytesOfOneCellPerLine) {
  std::vector<int> bitmap(20);
  for (int i = 0; i < 20; ++i) bitmap[static_cast<size_t>(i)] = i;
  load(0x2000, bitmap, kClassHiRes);
  const std::vector<std::string> want = {
      "        .byte $00,$01,$02,$03,$04,$05,$06,$07 ; $2000",
      "        .byte $08,$09,$0A,$0B,$0C,$0D,$0E,$0F ; $2008",
      "        .byte $10,$11,$12,$13          ; $2010"};
  EXPECT_EQ(body(dialectAcme()).size(), 3u);
  EXPECT_EQ(body(dialect64tass()), want);
}

TEST_F(AssemblerSourceTest, LabelsStandAtTheirRowsOrBecomeEquates) {
  load(0x1000, {0xAD, 0x01, 0x10, 0x20, 0xD2, 0xFF, 0x60}, kClassAsm);
  label(0x1000, "start");
  label(0x1001, "inside");  // inside the first instruction
  label(0x3000, "unused");  // outside the program, used by nothing
  // Built-in names: kCHROUT is used, the others are not.
  loadBuiltinLabels(ws);
  EXPECT_EQ(equates(dialect64tass()),
            (std::vector<std::string>{"inside = start+1", "unused = $3000", "kCHROUT = $FFD2"}));
  EXPECT_EQ(body(dialect64tass()), (std::vector<std::string>{
                                       "start",
                                       "        lda inside                     ; $1000",
                                       "        jsr kCHROUT                    ; $1003",
                                       "        rts                            ; $1006",
                                   }));
  EXPECT_EQ(body(dialectCa65())[0], "start:");
}

TEST_F(AssemblerSourceTest, RenamedLabelsKeepTheirNameInAComment) {
  load(0x1000, {0x4C, 0x00, 0x10}, kClassAsm);
  label(0x1000, "my label");
  label(0x00FB, "x");
  EXPECT_EQ(body(dialect64tass())[0], "l_1000 ; renamed from \"my label\"");
  EXPECT_EQ(equates(dialect64tass()), (std::vector<std::string>{"l_00fb = $FB                           ; renamed from \"x\""}));
}

TEST_F(AssemblerSourceTest, UserCommentsFollowTheirInstruction) {
  load(0x1000, {0xEA, 0x02}, kClassAsm);
  ws.program.comments[0x1000] = "wait a\tlittle";
  ws.program.comments[0x1001] = "odd byte";
  EXPECT_EQ(body(dialect64tass()), (std::vector<std::string>{
                                       "        nop                            ; $1000 ; wait a?little",
                                       "        .byte $02                      ; $1001 xxx ; odd byte",
                                   }));
}

TEST_F(AssemblerSourceTest, UserCommentsOfDataRowsAreKept) {
  // A comment on a BASIC or data row, also one inside a row, is not lost.
  load(0x1000, {0x01, 0x02, 0x03, 0x04, 0x41, 0x42}, kClassHexDump);
  setClass(ws, 0x1004, kClassAsciiDump);
  setClass(ws, 0x1005, kClassAsciiDump);
  ws.program.comments[0x1000] = "table";
  ws.program.comments[0x1002] = "third";
  ws.program.comments[0x1004] = "name";
  ws.program.comments[0x2000] = "outside";
  const std::vector<std::string> got = body(dialect64tass());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "        .byte $01,$02,$03,$04          ; $1000 ; table ; $1002: third",
                     "        .text \"AB\"                     ; $1004 ; name",
                 }));
}

// A launcher whose SYS names the code, an operand past the end and a
// label called "origin": the digits are computed from the entry's label in
// each dialect's terms, the memory past the end from the program's end, and
// the source's own names give way to the user's.
TEST_F(AssemblerSourceTest, TheSourceMovesWithItsOriginLine) {
  load(0x0801, {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00}, kClassBasic);
  place(0x080D, {0x8D, 0x20, 0x08, 0x60}, kClassAsm);  // sta $0820 / rts
  ws.program.endAddress = 0x0810;
  label(0x080D, "Entry00");
  label(0x0900, "origin");
  struct Case {
    const Dialect* dialect;
    const char* digits;
  };
  for (const Case& c : {Case{&dialect64tass(), "$30 + Entry00 / 1000 % 10,$30 + Entry00 / 100 % 10,"
                                               "$30 + Entry00 / 10 % 10,$30 + Entry00 % 10,$00"},
                        Case{&dialectCa65(), "$30 + Entry00 / 1000 .mod 10,$30 + Entry00 / 100 .mod 10,"
                                             "$30 + Entry00 / 10 .mod 10,$30 + Entry00 .mod 10,$00"}}) {
    SCOPED_TRACE(std::string(c.dialect->name));
    const std::string text = source(*c.dialect);
    EXPECT_NE(text.find("\norigin_2 = $0801\n"), std::string::npos);
    EXPECT_NE(text.find(std::string(c.dialect->origin) + "origin_2\n"), std::string::npos);
    EXPECT_NE(text.find("<l_080b,>l_080b,$0A,$00,$9E," + std::string(c.digits)), std::string::npos);
    EXPECT_NE(text.find("\nl_0820 = program_end + $0F\n"), std::string::npos);
    EXPECT_NE(text.find("sta l_0820"), std::string::npos);
    EXPECT_NE(text.find("\nprogram_end" + std::string(c.dialect->labelSuffix) + "\n"), std::string::npos);
  }
}

// Labels in capitals: 64tass takes "ORIGIN" and "L_0820" for the source's
// own "origin" and "l_0820", which give way; ACME tells them apart.
TEST_F(AssemblerSourceTest, TheSourcesOwnNamesGiveWayAsTheAssemblerComparesNames) {
  load(0x0801, {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00}, kClassBasic);
  place(0x080D, {0x8D, 0x20, 0x08, 0x60}, kClassAsm);  // sta $0820 / rts
  ws.program.endAddress = 0x0810;
  label(0x080D, "Entry00");
  label(0x0900, "ORIGIN");
  label(0x0901, "L_0820");
  struct Case {
    const Dialect* dialect;
    const char* origin;
    const char* past;
  };
  for (const Case& c : {Case{&dialect64tass(), "origin_2", "l_0820_2"}, Case{&dialectAcme(), "origin", "l_0820"}}) {
    SCOPED_TRACE(std::string(c.dialect->name));
    const std::string text = source(*c.dialect);
    EXPECT_NE(text.find("\n" + std::string(c.origin) + " = $0801\n"), std::string::npos);
    EXPECT_NE(text.find("\n" + std::string(c.past) + " = program_end + $0F\n"), std::string::npos);
    EXPECT_NE(text.find("sta " + std::string(c.past)), std::string::npos);
  }
}

TEST_F(AssemblerSourceTest, HeaderNamesTheProgramAndTheCommand) {
  load(0x0801, {0x60}, kClassAsm);
  const std::vector<std::string> head = lines(source(dialect64tass()));
  EXPECT_EQ(head[0], "; demo.asm: demo.prg as 64tass source, written by MORVA 1.1");
  EXPECT_EQ(head[1], "; program file demo.prg: load address $0801, 1 bytes after its two-byte load address");
  EXPECT_EQ(head[2], "; switches: +b");
  EXPECT_EQ(head[3], "; assemble: 64tass --quiet -o demo-out.prg demo.asm");
  EXPECT_EQ(lines(source(dialectCa65()))[3], "; assemble: ca65 -o demo.o demo.asm && ld65 -t none -o demo-out.prg demo.o");
  // The load address once, and every use of it by name.
  const std::string ca65 = source(dialectCa65());
  EXPECT_NE(ca65.find("\norigin = $0801\n"), std::string::npos);
  EXPECT_NE(ca65.find("        .word origin\n        .org origin\n"), std::string::npos);
}

// Names as a file system or a command line gives them: none may end its
// comment line (and turn the rest into source) or reach a terminal as a
// control sequence.
TEST_F(AssemblerSourceTest, HostileNamesStayInsideTheirHeaderLines) {
  struct Case {
    const char* what;
    std::string program;
    std::string switches;
    std::vector<std::string> head;  // the first four lines
  };
  const Case cases[] = {
      {"a line break and code in the name", "x\n .byte $EA ;\n;y.prg", "+e",
       {"; x? .byte $EA ;?;y.asm: x? .byte $EA ;?;y.prg as 64tass source, written by MORVA 1.1",
        "; program file x? .byte $EA ;?;y.prg: load address $0801, 1 bytes after its two-byte load address",
        "; switches: +e", "; assemble: 64tass --quiet -o x? .byte $EA ;?;y-out.prg x? .byte $EA ;?;y.asm"}},
      {"a terminal title sequence", "e\x1b]2;owned\x07.prg", "+b",
       {"; e?]2;owned?.asm: e?]2;owned?.prg as 64tass source, written by MORVA 1.1",
        "; program file e?]2;owned?.prg: load address $0801, 1 bytes after its two-byte load address",
        "; switches: +b", "; assemble: 64tass --quiet -o e?]2;owned?-out.prg e?]2;owned?.asm"}},
      {"C1 controls and a carriage return", "c\xC2\x9B" "2J\r.prg", "-e$0801\xC2\x85",
       {"; c?2J?.asm: c?2J?.prg as 64tass source, written by MORVA 1.1",
        "; program file c?2J?.prg: load address $0801, 1 bytes after its two-byte load address",
        "; switches: -e$0801?", "; assemble: 64tass --quiet -o c?2J?-out.prg c?2J?.asm"}},
      {"letters of other scripts stay", "sp\xC3\xA4t.prg", "",
       {"; sp\xC3\xA4t.asm: sp\xC3\xA4t.prg as 64tass source, written by MORVA 1.1",
        "; program file sp\xC3\xA4t.prg: load address $0801, 1 bytes after its two-byte load address",
        "; switches: (none)", "; assemble: 64tass --quiet -o sp\xC3\xA4t-out.prg sp\xC3\xA4t.asm"}},
  };
  load(0x0801, {0x60}, kClassAsm);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stem = c.program.substr(0, c.program.size() - 4);
    info = ExportInfo{c.program, c.switches, stem + ".asm", stem + "-out.prg"};
    const std::vector<std::string> head = lines(source(dialect64tass()));
    ASSERT_GE(head.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(head.begin(), head.begin() + 4), c.head);
    EXPECT_EQ(head[4], "; gives the program file, load address included, byte for byte");
    EXPECT_EQ(head[5], "");
  }
}

TEST_F(AssemblerSourceTest, ControlCharactersOfACommentAreShownAsQuestionMarks) {
  load(0x1000, {0xEA}, kClassAsm);
  ws.program.comments[0x1000] = "a\xC2\x85" "b\nc\x1b[2Jd\xC2\x9B";
  EXPECT_EQ(body(dialect64tass()), (std::vector<std::string>{"        nop                            ; $1000 ; a?b?c?[2Jd?"}));
}

TEST_F(AssemblerSourceTest, WithoutHeaderTheCommandsWriteNoLoadAddress) {
  load(0xC000, {0x60}, kClassAsm);
  ws.program.loadedWithoutHeader = true;
  EXPECT_EQ(lines(source(dialect64tass()))[3], "; assemble: 64tass --quiet --nostart -o demo-out.prg demo.asm");
  EXPECT_EQ(lines(source(dialectAcme()))[3], "; assemble: acme --format plain -o demo-out.prg demo.asm");
  EXPECT_EQ(source(dialectCa65()).find(".word $C000"), std::string::npos);
}

// A program file without any program byte is written as data for the
// command of plain bytes, and its header comment says what the file holds.
TEST_F(AssemblerSourceTest, AFileWithoutProgramBytesIsWrittenAsData) {
  const struct {
    std::string file;
    const char* note;
    std::vector<std::string> body;
  } cases[] = {
      {"", "; program file demo.prg: 0 bytes, too short for a load address", {}},
      {"\x41", "; program file demo.prg: 1 byte, too short for a load address",
       {"        .byte $41                      ; the program file's bytes"}},
      {"\x01\x08", "; program file demo.prg: load address $0801 and no byte after it",
       {"        .byte $01,$08                  ; the program file's bytes"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    loadProgramBytes(ws, c.file);
    const std::vector<std::string> head = lines(source(dialect64tass()));
    EXPECT_EQ(head[1], c.note);
    EXPECT_EQ(head[3], "; assemble: 64tass --quiet --nostart -o demo-out.prg demo.asm");
    EXPECT_EQ(head[4], "; gives the program file byte for byte, its bytes written as data");
    EXPECT_EQ(body(dialect64tass()), c.body);
    EXPECT_EQ(source(dialectCa65()).find(".word"), std::string::npos);  // no load address but the data
  }
}

TEST_F(AssemblerSourceTest, AProgramThatWrapsPastFFFFIsRefused) {
  load(0xFFF0, std::vector<int>(32, 0xEA), kClassAsm);
  std::string text;
  std::string reason;
  EXPECT_FALSE(assemblerSource(ws.program, dialect64tass(), info, text, reason));
  EXPECT_NE(reason.find("past $FFFF"), std::string::npos) << reason;
}

}  // namespace
}  // namespace morva
