#include "core/workspace.h"

#include <gtest/gtest.h>

#include <memory>

#include "console/scripted_backend.h"

namespace morva {
namespace {

TEST(Hex, FormatsAndWraps) {
  struct Case {
    int32_t value;
    const char* two;
    const char* four;
  } cases[] = {
      {0, "00", "0000"},        {10, "0A", "000A"},       {255, "FF", "00FF"},
      {256, "00", "0100"},      {2049, "01", "0801"},     {65535, "FF", "FFFF"},
      {65536, "00", "0000"},    {-1, "FF", "FFFF"},       {-16384, "00", "C000"},
      {1048576, "00", "0000"},  {0x1234ABCD, "CD", "ABCD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex2(c.value), c.two) << c.value;
    EXPECT_EQ(hex4(c.value), c.four) << c.value;
  }
}

TEST(ParseHex4, ReadsLikeTheLeadingOneTrick) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"ffa5", 65445},  {"FFA5", 65445},   {"080d", 2061},   {"080D", 2061},
      {"0000", 0},      {"FFFF", 65535},   {"", -65535},     {"801", -59391},
      {"FF", -65025},   {"10000", 1048576}, {"12G4", -65262}, {"12 4", -65262},
      {"$080D", -65535}, {"g", -65535},
  };
  for (const auto& c : cases) EXPECT_EQ(parseHex4(c.text), c.value) << c.text;
}

TEST(ParseHex4, LongTextsDoNotOverflow) {
  // Eight or more digits have no defined value; they must not crash or trap.
  (void)parseHex4(std::string(200, 'F'));
}

TEST(Workspace, AccessWrapsModulo65536) {
  auto ws = std::make_unique<Workspace>();
  writeByte(*ws, 65535, 0x12);
  writeByte(*ws, 0, 0x34);
  writeByte(*ws, 65536 + 5, 0x1FF);
  EXPECT_EQ(readByte(*ws, -1), 0x12);
  EXPECT_EQ(readByte(*ws, 65535), 0x12);
  EXPECT_EQ(readByte(*ws, 5), 0xFF);
  EXPECT_EQ(readWord(*ws, 65535), 0x3412);
  setClass(*ws, 65536, 7);
  EXPECT_EQ(readClass(*ws, 0), 7);
  EXPECT_EQ(readClass(*ws, -65536), 7);
}

TEST(Workspace, StartsEmpty) {
  auto ws = std::make_unique<Workspace>();
  for (int a = 0; a < 65536; ++a) {
    ASSERT_EQ(ws->program.memory[a], 0);
    ASSERT_EQ(ws->program.classes[a], 0);
  }
  EXPECT_EQ(ws->startOption, -1);
  EXPECT_EQ(ws->launcherOption, -3);
  EXPECT_EQ(ws->entryOption, -2);
  EXPECT_TRUE(ws->program.entryPoints.empty());
  EXPECT_EQ(ws->selectionStart, -1);
  EXPECT_EQ(ws->selectionEnd, -1);
  EXPECT_EQ(ws->program.labels.count, 0);
  EXPECT_EQ(ws->program.labels.records[3000].address, 65536);
}

TEST(ClassName, SixteenCharacterNames) {
  EXPECT_EQ(className(0), "This is wrong!!!");
  EXPECT_EQ(className(1), "BASIC           ");
  EXPECT_EQ(className(5), "Multi-Color Spri");
  EXPECT_EQ(className(6), "Multi-Color Char");
  EXPECT_EQ(className(13), "Hi-Res Screen Da");
  EXPECT_EQ(className(14), "Multi-Color Hi-R");
  EXPECT_EQ(className(15), "Unknown         ");
  for (int c = 0; c < 16; ++c) EXPECT_EQ(className(c).size(), 16u);
}

TEST(LabelNames, PadAndTrim) {
  LabelRecord r;
  r.name = makeLabelName("kCHROUT");
  EXPECT_EQ(std::string(r.name.data(), 16), "kCHROUT         ");
  EXPECT_EQ(trimmedName(r), "kCHROUT");
  r.name = makeLabelName("ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(std::string(r.name.data(), 16), "ABCDEFGHIJKLMNOP");
}

TEST(AskYesNo, OnlyLowerCaseYOrNEndsIt) {
  auto ws = std::make_unique<Workspace>();
  ScriptedBackend backend;
  ws->console.attach(&backend);
  ws->console.setMode();
  backend.keys({"Y", "N", "\r", std::string("\0H", 2), "n", "y"});
  EXPECT_FALSE(askYesNo(*ws, "BASIC Launcher?"));
  EXPECT_EQ(ws->console.rowText(0, 1).substr(0, 17), "BASIC Launcher? N");
  EXPECT_EQ(ws->console.cursorRow(), 2);
  EXPECT_TRUE(askYesNo(*ws, "Again?"));
  EXPECT_EQ(ws->console.rowText(0, 2).substr(0, 8), "Again? Y");
}

TEST(StopProgram, GoesThroughTheBackend) {
  auto ws = std::make_unique<Workspace>();
  ScriptedBackend backend;
  ws->console.attach(&backend);
  try {
    stopProgram(*ws, "STOP", kExitTraceStopped);
    FAIL() << "stopProgram returned";
  } catch (const ProgramStopped& stop) {
    EXPECT_EQ(stop.message, "STOP");
    EXPECT_EQ(stop.status, kExitTraceStopped);
  }
}

}  // namespace
}  // namespace morva
