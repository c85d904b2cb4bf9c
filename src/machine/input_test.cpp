#include "machine/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"

namespace morva {
namespace {

constexpr uint64_t kSecond = kPressInterval;
constexpr uint64_t kHeld = kHoldCycles;
constexpr uint64_t kFire = kFireDelay;

TEST(InputTest, DefaultKeysAreReturnSpaceYN1ThenTheAlphabet) {
  const InputSchedule schedule = defaultInput();
  EXPECT_TRUE(schedule.repeat);
  ASSERT_EQ(schedule.keys.size(), 31u);
  EXPECT_EQ(std::vector<uint8_t>(schedule.keys.begin(), schedule.keys.begin() + 7),
            (std::vector<uint8_t>{0x0D, 0x20, 0x59, 0x4E, 0x31, 0x41, 0x42}));
  EXPECT_EQ(schedule.keys.back(), 0x5A);
}

struct TypedCase {
  const char* what;
  const char* text;
  std::vector<uint8_t> petscii;
};

class TypedInputTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedInputTest, AsciiBecomesPetscii) {
  const InputSchedule schedule = typedInput(GetParam().text);
  EXPECT_FALSE(schedule.repeat);
  EXPECT_EQ(schedule.keys, GetParam().petscii);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedInputTest,
    ::testing::Values(TypedCase{"lower case letters unshifted", "hello", {0x48, 0x45, 0x4C, 0x4C, 0x4F}},
                      TypedCase{"upper case letters shifted", "Hi!", {0xC8, 0x49, 0x21}},
                      TypedCase{"newline and carriage return", "a\nb\r", {0x41, 0x0D, 0x42, 0x0D}},
                      TypedCase{"digits space punctuation", "x1 @?", {0x58, 0x31, 0x20, 0x40, 0x3F}},
                      TypedCase{"pound arrows brackets", "\\^_[]", {0x5C, 0x5E, 0x5F, 0x5B, 0x5D}},
                      TypedCase{"characters without a key", "{|}~`\t\x7F", {}},
                      TypedCase{"bytes above 127 left out", "caf\xC3\xA9", {0x43, 0x41, 0x46}},
                      TypedCase{"nothing", "", {}}),
    NamedBy<&TypedCase::what>());

struct AtCase {
  const char* what;
  bool typedAb;  // the schedule typed "ab", else the default one
  uint64_t now;
  uint64_t presses;
  bool keyHeld;
  uint8_t petscii;
  bool fireHeld;
  uint64_t next;
};

class InputAtTest : public ::testing::TestWithParam<AtCase> {};

TEST_P(InputAtTest, KeysAndFireOncePerSecondForAFrame) {
  const AtCase& c = GetParam();
  const InputSchedule schedule = c.typedAb ? typedInput("ab") : defaultInput();
  const InputAt input = inputAt(schedule, c.now);
  EXPECT_EQ(input.presses, c.presses);
  EXPECT_EQ(input.keyHeld, c.keyHeld);
  if (c.keyHeld) {
    EXPECT_EQ(input.petscii, c.petscii);
  }
  EXPECT_EQ(input.fireHeld, c.fireHeld);
  EXPECT_EQ(nextInputEvent(schedule, c.now), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Times, InputAtTest,
    ::testing::Values(
        AtCase{"start", false, 0, 0, false, 0, false, kSecond},
        AtCase{"just before the first key", false, kSecond - 1, 0, false, 0, false, kSecond},
        AtCase{"first key down", false, kSecond, 1, true, 0x0D, false, kSecond + kHeld},
        AtCase{"first key's last held cycle", false, kSecond + kHeld - 1, 1, true, 0x0D, false, kSecond + kHeld},
        AtCase{"first key up", false, kSecond + kHeld, 1, false, 0, false, kSecond + kFire},
        AtCase{"fire down half a second later", false, kSecond + kFire, 1, false, 0, true,
               kSecond + kFire + kHeld},
        AtCase{"fire's last held cycle", false, kSecond + kFire + kHeld - 1, 1, false, 0, true,
               kSecond + kFire + kHeld},
        AtCase{"fire up", false, kSecond + kFire + kHeld, 1, false, 0, false, 2 * kSecond},
        AtCase{"second key", false, 2 * kSecond + 5, 2, true, 0x20, false, 2 * kSecond + kHeld},
        AtCase{"the alphabet's end", false, 31 * kSecond, 31, true, 0x5A, false, 31 * kSecond + kHeld},
        AtCase{"and again from return", false, 32 * kSecond, 32, true, 0x0D, false, 32 * kSecond + kHeld},
        AtCase{"typed key", true, 2 * kSecond, 2, true, 0x42, false, 2 * kSecond + kHeld},
        AtCase{"typed text used up", true, 3 * kSecond, 2, false, 0, false, 3 * kSecond + kFire},
        AtCase{"fire goes on after the text", true, 3 * kSecond + kFire, 2, false, 0, true,
               3 * kSecond + kFire + kHeld},
        AtCase{"after the last fire of a second", true, 3 * kSecond + kFire + kHeld, 2, false, 0, false,
               4 * kSecond + kFire}),
    NamedBy<&AtCase::what>());

TEST(InputTest, NoTypedKeysStillFire) {
  const InputSchedule schedule = typedInput("");
  EXPECT_EQ(nextInputEvent(schedule, 0), kSecond + kFire);
  EXPECT_EQ(inputAt(schedule, 5 * kSecond).presses, 0u);
  EXPECT_TRUE(inputAt(schedule, 5 * kSecond + kFire).fireHeld);
}

TEST(InputTest, MatrixShowsTheHeldKeyWithItsShiftAndJoysticksTheFire) {
  InputAt input;
  EXPECT_EQ(matrixRows(inputMatrix(input), 0x00), 0xFF);
  EXPECT_EQ(joystickPins(input), 0xFF);
  input.keyHeld = true;
  input.petscii = 0x41;
  EXPECT_EQ(matrixRows(inputMatrix(input), 0xFD), 0xFB);
  EXPECT_EQ(matrixRows(inputMatrix(input), 0xFE), 0xFF);
  input.petscii = 0xC1;
  EXPECT_EQ(matrixRows(inputMatrix(input), 0xFD), 0x7B);
  input.keyHeld = false;
  input.fireHeld = true;
  EXPECT_EQ(matrixRows(inputMatrix(input), 0x00), 0xFF);
  EXPECT_EQ(joystickPins(input), 0xEF);
}

TEST(InputTest, AKeyAndJoystickHeldFromTheStartLetGoAtTheirTime) {
  InputSchedule schedule = defaultInput();
  schedule.heldKey = ' ';
  schedule.heldPins = 0xFE;  // up
  schedule.heldUntil = 1000;
  const InputAt held = inputAt(schedule, 999);
  EXPECT_TRUE(held.keyHeld);
  EXPECT_EQ(held.petscii, ' ');
  EXPECT_EQ(joystickPins(held), 0xFE);
  EXPECT_EQ(held.presses, 0u);  // the schedule's own keys are not moved
  EXPECT_EQ(nextInputEvent(schedule, 0), 1000u);
  const InputAt after = inputAt(schedule, 1000);
  EXPECT_FALSE(after.keyHeld);
  EXPECT_EQ(joystickPins(after), 0xFF);
  // Fire of the schedule and a direction held together.
  schedule.heldUntil = 2 * kSecond;
  EXPECT_EQ(joystickPins(inputAt(schedule, kSecond + kFire)), 0xEE);
}

// The KERNAL's keyboard scan over a fresh page of RAM with its buffer of ten.
class ScanKeyboardTest : public ::testing::Test {
 protected:
  ScanKeyboardTest() : ram(0x10000, 0) { ram[0x0289] = 10; }

  std::string buffer() const {
    std::string keys;
    for (unsigned i = 0; i < ram[0xC6]; ++i) keys += static_cast<char>(ram[0x0277 + i]);
    return keys;
  }

  std::vector<uint8_t> ram;
  uint64_t taken = 0;
};

TEST_F(ScanKeyboardTest, PutsEachPressIntoTheBufferOnce) {
  const InputSchedule schedule = defaultInput();
  scanKeyboard(ram.data(), schedule, taken, kSecond / 2);
  EXPECT_EQ(buffer(), "");
  EXPECT_EQ(ram[0xCB], 0x40);
  scanKeyboard(ram.data(), schedule, taken, kSecond + 10);
  EXPECT_EQ(buffer(), "\r");
  EXPECT_EQ(ram[0xCB], 0x01);
  EXPECT_EQ(ram[0xC5], 0x01);
  scanKeyboard(ram.data(), schedule, taken, kSecond + 20);
  EXPECT_EQ(buffer(), "\r");
  scanKeyboard(ram.data(), schedule, taken, 3 * kSecond + kHeld + 5);  // two pressed since, both let go
  EXPECT_EQ(buffer(), "\r Y");
  EXPECT_EQ(ram[0xCB], 0x40);
  EXPECT_EQ(taken, 3u);
}

TEST_F(ScanKeyboardTest, AFullBufferLosesTheKey) {
  const InputSchedule schedule = defaultInput();
  ram[0xC6] = 10;
  scanKeyboard(ram.data(), schedule, taken, kSecond);
  EXPECT_EQ(ram[0xC6], 10);
  EXPECT_EQ(taken, 1u);
  ram[0xC6] = 0;
  ram[0x0289] = 0;  // a program that shuts the buffer
  scanKeyboard(ram.data(), schedule, taken, 2 * kSecond);
  EXPECT_EQ(ram[0xC6], 0);
  EXPECT_EQ(taken, 2u);
}

TEST_F(ScanKeyboardTest, ShowsTheShiftOfAShiftedKey) {
  const InputSchedule schedule = typedInput("A");
  scanKeyboard(ram.data(), schedule, taken, kSecond);
  EXPECT_EQ(buffer(), "\xC1");
  EXPECT_EQ(ram[0xCB], 0x0A);
  EXPECT_EQ(ram[0x028D], 0x01);
  scanKeyboard(ram.data(), schedule, taken, kSecond + kHeld);
  EXPECT_EQ(ram[0xCB], 0x40);
  EXPECT_EQ(ram[0x028D], 0x00);
}

}  // namespace
}  // namespace morva
