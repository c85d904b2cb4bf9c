#include "export/export_format.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace morva {
namespace {

// Each format is found by its name and by its key, has a place of its own
// in the browser's menu, and writes assembler source exactly when it has
// a dialect of the same name.
TEST(ExportFormatTest, EachFormatIsFoundByNameAndKeyAndHasItsOwnMenuPlace) {
  std::set<int> places;
  for (int i = 0; i < kExportFormatCount; ++i) {
    const ExportFormat& format = exportFormats()[i];
    EXPECT_EQ(findExportFormat(format.name), &format) << format.name;
    EXPECT_EQ(exportFormatForKey(format.key), &format) << format.name;
    EXPECT_TRUE(format.menuPosition >= 0 && format.menuPosition < kExportFormatCount) << format.name;
    EXPECT_TRUE(places.insert(format.menuPosition).second) << format.name;
    EXPECT_FALSE(format.summary.empty()) << format.name;
    if (format.dialect != nullptr) {
      EXPECT_EQ(format.dialect->name, format.name);
      EXPECT_EQ(format.dialect->extension, format.extension);
    }
  }
  EXPECT_EQ(findExportFormat("nasm"), nullptr);
  EXPECT_EQ(exportFormatForKey('x'), nullptr);
}

TEST(ExportFormatTest, NamesForMessagesInTableOrder) {
  const struct {
    bool assemblersOnly;
    const char* separator;
    const char* last;
    const char* names;
  } cases[] = {
      {false, ", ", " or ", "64tass, acme, ca65, text or vice"},
      {true, ", ", " or ", "64tass, acme or ca65"},
      {false, "|", "|", "64tass|acme|ca65|text|vice"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exportFormatNames(c.assemblersOnly, c.separator, c.last), c.names) << c.names;
  }
}

}  // namespace
}  // namespace morva
