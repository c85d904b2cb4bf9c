#include "app/export_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "crt_images.h"
#include "temp_folder.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

// morva-export on cartridges: an Ocean cartridge whose cold start switches
// to bank 1, which ends in a loop on itself, and one of a type the machine
// does not run.
class CartridgeExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bank1(0x2000, '\xEA');
    const std::string loop = {'\x8D', '\x20', '\xD0', '\x4C', '\x11', '\x80'};  // $800E sta $D020, jmp $8011
    bank1.replace(0x0E, loop.size(), loop);
    const std::string switchBank = {'\xA9', '\x01', '\x8D', '\x00', '\xDE'};  // $8009 lda #1, sta $DE00
    put("ocean.crt", makeCrt(5, false, false, "OCEAN", {{0, 0x8000, cbm80Rom(0x8009, 0x8009, switchBank)},
                                                        {1, 0x8000, bank1}}));
    put("easy.crt", makeCrt(32, true, false, "EASY", {{0, 0x8000, cbm80Rom(0x8009, 0x8009, "")}}));
  }
  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(folder.path() / name, std::ios::binary) << bytes;
  }
  int run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return runExport(args, out, err, false);
  }
  TempFolder folder{"crt-export", TempFolder::kEnter};
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(CartridgeExportTest, TheCartridgeAloneStandsForEveryChip) {
  EXPECT_EQ(run({"--format=text", "-o", "out", "ocean.crt"}), kExportOk) << err.str();
  EXPECT_NE(err.str().find("ocean.crt:1: text to out/chip-1.txt"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("ocean.crt:2: text to out/chip-2.txt"), std::string::npos) << err.str();
  std::ifstream first(folder.path() / "out/chip-1.txt");
  std::stringstream text;
  text << first.rdbuf();
  EXPECT_NE(text.str().find("8009: Entry00         lda#$01"), std::string::npos) << text.str();
  EXPECT_TRUE(fs::exists(folder.path() / "out/chip-2.txt"));
}

TEST_F(CartridgeExportTest, RunFollowsTheBankSwitchAndOtherTypesAreRefused) {
  EXPECT_EQ(run({"--run", "--format=text", "ocean.crt:1"}), kExportOk) << err.str();
  // lda #, sta, then from bank 1 sta and jmp: 2 + 4 + 4 + 3 cycles.
  EXPECT_EQ(err.str().substr(0, err.str().find('\n')), "run: 13 cycles, stopped at $8011: loops on itself");
  EXPECT_NE(out.str().find("8009: Entry00"), std::string::npos);
  // The analysis's run sees the cartridge as well.
  EXPECT_EQ(run({"+a", "--format=text", "ocean.crt:1"}), kExportOk) << err.str();
  EXPECT_NE(err.str().find("\nrun: 13 cycles, stopped at $8011: loops on itself\n"), std::string::npos) << err.str();

  struct Case {
    const char* option;
  } cases[] = {{"--run"}, {"--unpack"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    EXPECT_EQ(run({c.option, "--format=text", "easy.crt:1"}), kExportUsage);
    EXPECT_NE(err.str().find("easy.crt:1: " + std::string(c.option) +
                             ": cartridge type 32 (EasyFlash) is not run by the machine"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "");
  }
  // Without a run it exports as any other; the analysis says why it has no run.
  EXPECT_EQ(run({"+a", "--format=text", "easy.crt:1"}), kExportOk) << err.str();
  EXPECT_NE(err.str().find("\nrun: cartridge type 32 (EasyFlash) is not run by the machine, nothing run\n"),
            std::string::npos)
      << err.str();
  EXPECT_NE(out.str().find("8009: Entry00"), std::string::npos);
}

}  // namespace
}  // namespace morva
