#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "case_names.h"

namespace morva {
namespace {

struct PetsciiCase {
  uint8_t petscii;
  uint8_t column;
  uint8_t row;
  bool shifted;
  uint8_t code;  // the KERNAL's key code
};

class KeyForPetsciiTest : public ::testing::TestWithParam<PetsciiCase> {};

TEST_P(KeyForPetsciiTest, FindsTheKeyAndItsShift) {
  const PetsciiCase& c = GetParam();
  const std::optional<TypedKey> key = keyForPetscii(c.petscii);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->petscii, c.petscii);
  EXPECT_EQ(key->key.column, c.column);
  EXPECT_EQ(key->key.row, c.row);
  EXPECT_EQ(key->shifted, c.shifted);
  EXPECT_EQ(keyCode(key->key), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyForPetsciiTest,
    ::testing::Values(PetsciiCase{0x0D, 0, 1, false, 0x01}, PetsciiCase{' ', 7, 4, false, 0x3C},
                      PetsciiCase{'A', 1, 2, false, 0x0A}, PetsciiCase{'Z', 1, 4, false, 0x0C},
                      PetsciiCase{'Q', 7, 6, false, 0x3E}, PetsciiCase{'Y', 3, 1, false, 0x19},
                      PetsciiCase{'N', 4, 7, false, 0x27}, PetsciiCase{0xC1, 1, 2, true, 0x0A},
                      PetsciiCase{0xDA, 1, 4, true, 0x0C}, PetsciiCase{'1', 7, 0, false, 0x38},
                      PetsciiCase{'0', 4, 3, false, 0x23}, PetsciiCase{'!', 7, 0, true, 0x38},
                      PetsciiCase{'"', 7, 3, true, 0x3B}, PetsciiCase{'?', 6, 7, true, 0x37},
                      PetsciiCase{':', 5, 5, false, 0x2D}, PetsciiCase{'[', 5, 5, true, 0x2D},
                      PetsciiCase{'@', 5, 6, false, 0x2E}, PetsciiCase{0x5C, 6, 0, false, 0x30},
                      PetsciiCase{0x5F, 7, 1, false, 0x39}, PetsciiCase{0x13, 6, 3, false, 0x33},
                      PetsciiCase{0x93, 6, 3, true, 0x33}, PetsciiCase{0x11, 0, 7, false, 0x07},
                      PetsciiCase{0x91, 0, 7, true, 0x07}, PetsciiCase{0x9D, 0, 2, true, 0x02},
                      PetsciiCase{0x85, 0, 4, false, 0x04}, PetsciiCase{0x8C, 0, 3, true, 0x03},
                      PetsciiCase{0x14, 0, 0, false, 0x00}, PetsciiCase{0x03, 7, 7, false, 0x3F},
                      PetsciiCase{0x83, 7, 7, true, 0x3F}));

TEST(KeyForPetsciiTest, CodesWithoutAKeyHaveNone) {
  for (const uint8_t petscii : {0x00, 0x01, 0x60, 0x7E, 0xB0, 0xDE, 0xFF}) {
    EXPECT_FALSE(keyForPetscii(petscii).has_value()) << std::hex << unsigned{petscii};
  }
}

TEST(KeyForPetsciiTest, EveryLetterAndDigitHasItsOwnKey) {
  std::vector<uint8_t> codes;
  for (uint8_t petscii = 'A'; petscii <= 'Z'; ++petscii) codes.push_back(petscii);
  for (uint8_t petscii = '0'; petscii <= '9'; ++petscii) codes.push_back(petscii);
  std::vector<uint8_t> seen;
  for (const uint8_t petscii : codes) {
    const std::optional<TypedKey> key = keyForPetscii(petscii);
    ASSERT_TRUE(key.has_value()) << petscii;
    EXPECT_FALSE(key->shifted) << petscii;
    const std::optional<TypedKey> shiftedLetter = keyForPetscii(static_cast<uint8_t>(petscii + 0x80));
    if (petscii >= 'A') {
      ASSERT_TRUE(shiftedLetter.has_value()) << petscii;
      EXPECT_EQ(keyCode(shiftedLetter->key), keyCode(key->key));
    }
    for (const uint8_t code : seen) EXPECT_NE(code, keyCode(key->key)) << petscii;
    seen.push_back(keyCode(key->key));
  }
}

struct MatrixCase {
  const char* what;
  std::vector<KeyPosition> held;
  uint8_t drive;  // port A for the rows, port B for the columns
  uint8_t rows;
  uint8_t columns;
};

class MatrixTest : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(MatrixTest, HeldKeysPullTheirLinesLow) {
  const MatrixCase& c = GetParam();
  KeyMatrix matrix;
  for (const KeyPosition key : c.held) holdKey(matrix, key);
  EXPECT_EQ(matrixRows(matrix, c.drive), c.rows);
  EXPECT_EQ(matrixColumns(matrix, c.drive), c.columns);
}

constexpr KeyPosition kReturn = {0, 1};
constexpr KeyPosition kSpace = {7, 4};
constexpr KeyPosition kA = {1, 2};

INSTANTIATE_TEST_SUITE_P(
    Scans, MatrixTest,
    ::testing::Values(MatrixCase{"nothing held", {}, 0x00, 0xFF, 0xFF},
                      MatrixCase{"return in its column", {kReturn}, 0xFE, 0xFD, 0xFF},
                      MatrixCase{"return with every line driven", {kReturn}, 0x00, 0xFD, 0xFE},
                      MatrixCase{"return, its column not driven", {kReturn}, 0x7F, 0xFF, 0xFF},
                      MatrixCase{"nothing driven", {kReturn, kSpace}, 0xFF, 0xFF, 0xFF},
                      MatrixCase{"space in column 7", {kSpace}, 0x7F, 0xEF, 0xFF},
                      MatrixCase{"space's row driven", {kSpace}, 0xEF, 0xFF, 0x7F},
                      MatrixCase{"two keys, both columns", {kReturn, kSpace}, 0x7E, 0xED, 0xFF},
                      MatrixCase{"two keys, one column", {kReturn, kSpace}, 0xFE, 0xFD, 0xFF},
                      MatrixCase{"shift and A share column 1", {kLeftShift, kA}, 0xFD, 0x7B, 0xFF},
                      MatrixCase{"shift's row driven", {kLeftShift, kA}, 0x7F, 0xFF, 0xFD}),
    NamedBy<&MatrixCase::what>());

}  // namespace
}  // namespace morva
