#include "entry/entry_points.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "trace/builtin_labels.h"
#include "console/scripted_backend.h"
#include "screen_readers.h"
#include "trace/labels.h"
#include "trace/spawn_queue.h"
#include "case_names.h"
#include "crt_images.h"
#include "spawn_queue_reader.h"

namespace morva {
namespace {

class EntryPointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws = std::make_unique<Workspace>();
    ws->console.attach(&backend);
    ws->console.setMode();
    loadBuiltinLabels(*ws);
  }
  std::string labelAt(int32_t address) const {
    const int32_t i = findLabelByAddress(ws->program.labels, address);
    return i < 0 ? std::string("<none>") : trimmedName(ws->program.labels.records[static_cast<size_t>(i)]);
  }
  std::string row(int r) const { return drawnRow(ws->console, r); }
  ScriptedBackend backend;
  std::unique_ptr<Workspace> ws;
};

TEST_F(EntryPointTest, QueuesTheAddressAndNamesItEntry) {
  EXPECT_TRUE(addEntryPoint(*ws, 0x1000));
  EXPECT_EQ(waitingAddresses(*ws), std::vector<int32_t>{0x1000});
  EXPECT_EQ(ws->program.entryPoints.size(), 1u);
  EXPECT_EQ(labelAt(0x1000), "Entry00");
  EXPECT_EQ(findLabelByName(ws->program.labels, "S1000"), -1);  // the queue's name never survives
  EXPECT_EQ(ws->console.cursorRow(), 1);                // no output of its own
}

TEST_F(EntryPointTest, RenamesWhateverLabelStandsThere) {
  addLabel(ws->program.labels, 0x0801, "Launcher");
  const int32_t before = ws->program.labels.count;
  addEntryPoint(*ws, 0xFFD2);  // built-in kCHROUT
  addEntryPoint(*ws, 0x0801);
  addEntryPoint(*ws, 0x0801);  // a second entry point at the same address renames again
  EXPECT_EQ(labelAt(0xFFD2), "Entry00");
  EXPECT_EQ(labelAt(0x0801), "Entry02");
  EXPECT_EQ(ws->program.labels.count, before);
  EXPECT_EQ(waitingAddresses(*ws), (std::vector<int32_t>{0xFFD2, 0x0801, 0x0801}));
}

TEST_F(EntryPointTest, NamesCountInHexAndStartAgainAfter256) {
  for (int32_t i = 0; i < 257; ++i) addEntryPoint(*ws, 0x2000 + i);
  EXPECT_EQ(labelAt(0x2000 + 10), "Entry0A");
  EXPECT_EQ(labelAt(0x2000 + 255), "EntryFF");
  EXPECT_EQ(labelAt(0x2000 + 256), "Entry00");
  EXPECT_EQ(ws->program.entryPoints.size(), 257u);
}

TEST_F(EntryPointTest, AddressesOutsideTheC64AreRefusedWithWhatWasTyped) {
  struct Case {
    int32_t address;
    std::string typed;
    std::string shown;
  };
  const Case cases[] = {
      {-1, "", "-1"},
      {65536, "", "65536"},
      {parseHex4("801"), "801", "801"},
      {parseHex4(""), "", "-65535"},
      {parseHex4("10000"), "10000", "10000"},
      {99999, "99999", "99999"},
  };
  int r = 1;
  for (const Case& c : cases) {
    const int32_t labels = ws->program.labels.count;
    EXPECT_FALSE(addEntryPoint(*ws, c.address, c.typed)) << c.address;
    EXPECT_EQ(row(r++), "Entry point \"" + c.shown + "\" refused: not an address from $0000 to $FFFF");
    EXPECT_EQ(ws->program.labels.count, labels);
  }
  EXPECT_EQ(waitingSpawns(*ws), 0);
  EXPECT_TRUE(ws->program.entryPoints.empty());
  EXPECT_TRUE(addEntryPoint(*ws, 0));
  EXPECT_TRUE(addEntryPoint(*ws, 0xFFFF));
  EXPECT_EQ(waitingAddresses(*ws), (std::vector<int32_t>{0x0000, 0xFFFF}));
}

struct SelectCase {
  std::string name;
  int32_t entryOption;
  int32_t startAddress;
  std::vector<std::string> keys;
  std::vector<int32_t> queue;
  std::vector<std::string> rows;
};

class SelectEntriesTest : public EntryPointTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectEntriesTest, AsksOrTakesTheStartAddress) {
  const SelectCase& c = GetParam();
  ws->entryOption = c.entryOption;
  ws->program.startAddress = c.startAddress;
  for (const std::string& k : c.keys) backend.key(k);
  selectEntries(*ws);
  EXPECT_EQ(waitingAddresses(*ws), c.queue);
  EXPECT_EQ(ws->program.entryPoints.size(), c.queue.size());
  if (!c.queue.empty()) {
    EXPECT_EQ(labelAt(c.queue.front()), "Entry00");
  }
  std::vector<std::string> rows;
  for (int r = 1; r < ws->console.cursorRow(); ++r) rows.push_back(row(r));
  EXPECT_EQ(rows, c.rows);
  EXPECT_EQ(backend.keysLeft(), 0u);
}

const std::string kRefusal = "\" refused: not an address from $0000 to $FFFF";

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectEntriesTest,
    ::testing::Values(
        SelectCase{"Yes", -2, 0x1000, {"y"}, {0x1000}, {"Entry point at SA? Y"}},
        SelectCase{"NoThenAddress", -2, 0x1000, {"n", "0", "8", "0", "D", "\r"}, {0x080D},
                   {"Entry point at SA? N", "Entry point: $080D"}},
        SelectCase{"LowerCaseDigits", -2, 0x1000, {"n", "0", "8", "0", "d", "\r"}, {0x080D},
                   {"Entry point at SA? N", "Entry point: $080d"}},
        SelectCase{"OnlyLowerCaseAnswers", -2, 0x2000, {"Y", "N", "\r", kKeyUp, "y"}, {0x2000},
                   {"Entry point at SA? Y"}},
        SelectCase{"ThreeDigitsRefused", -2, 0x1000, {"n", "8", "0", "1", "\r"}, {},
                   {"Entry point at SA? N", "Entry point: $801", "Entry point \"801" + kRefusal}},
        SelectCase{"EmptyAnswerRefused", -2, 0x1000, {"n", "\r"}, {},
                   {"Entry point at SA? N", "Entry point: $", "Entry point \"" + kRefusal}},
        SelectCase{"PlusE", -1, 0xC000, {}, {0xC000}, {}},
        SelectCase{"PlusEWithStartBeyondFFFF", -1, 70000, {}, {}, {"Entry point \"70000" + kRefusal}},
        SelectCase{"GivenWithMinusE", -3, 0x1000, {}, {}, {}}),
    NamedBy<&SelectCase::name>());

// A chip at $8000 of a cartridge with the CBM80 mark: its vectors are the
// entry points, cold start first; any other program, or a mark outside a
// cartridge, gives none.
TEST_F(EntryPointTest, CartridgeStartVectorsAreEntryPoints) {
  struct Case {
    const char* what;
    bool cartridge;
    int32_t start;
    std::string rom;
    std::vector<int32_t> entries;
  } cases[] = {
      {"cold and warm start", true, 0x8000, cbm80Rom(0x8009, 0x8100, ""), {0x8009, 0x8100}},
      {"one address for both", true, 0x8000, cbm80Rom(0x8009, 0x8009, ""), {0x8009}},
      {"the ASCII mark", true, 0x8000, cbm80Rom(0x80F0, 0x8100, "", false), {0x80F0, 0x8100}},
      {"no mark", true, 0x8000, std::string(16, '\0'), {}},
      {"a chip at $A000", true, 0xA000, cbm80Rom(0x8009, 0x8100, ""), {}},
      {"no cartridge", false, 0x8000, cbm80Rom(0x8009, 0x8100, ""), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.cartridge) ws->cartridge.chips.push_back({0, 0, static_cast<uint16_t>(c.start), c.rom});
    ws->program.startAddress = c.start;
    for (size_t i = 0; i < c.rom.size(); ++i) writeByte(*ws, c.start + static_cast<int32_t>(i), static_cast<uint8_t>(c.rom[i]));
    EXPECT_EQ(addCartridgeEntries(*ws), !c.entries.empty());
    EXPECT_EQ(waitingAddresses(*ws), c.entries);
    if (!c.entries.empty()) {
      EXPECT_EQ(labelAt(c.entries.front()), "Entry00");
    }
  }
}

}  // namespace
}  // namespace morva
