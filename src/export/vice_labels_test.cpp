#include "export/vice_labels.h"

#include <gtest/gtest.h>

#include "core/workspace.h"
#include "trace/labels.h"

namespace morva {
namespace {

TEST(ViceLabelsTest, OneLinePerLabelWithLowerCaseAddressAnd64tassNames) {
  Workspace ws;
  addLabel(ws.program.labels, 0x080D, "Entry00");
  addLabel(ws.program.labels, 0xFFD2, "kCHROUT");
  addLabel(ws.program.labels, 0x00FB, "my ptr");
  addLabel(ws.program.labels, 0xC000, "LOOP");
  addLabel(ws.program.labels, 0xC001, "loop");
  EXPECT_EQ(viceLabels(ws.program),
            "al C:00fb .l_00fb\n"
            "al C:080d .Entry00\n"
            "al C:c000 .LOOP\n"
            "al C:c001 .l_c001\n"
            "al C:ffd2 .kCHROUT\n");
}

}  // namespace
}  // namespace morva
