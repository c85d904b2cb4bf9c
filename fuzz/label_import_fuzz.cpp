// Fuzz target: label files of any bytes read into the label table.
//
// Input: 1 byte of preset labels (bits 0-6: that many times 23 labels from
// $0000 on, every 7th byte; bit 7: the table filled to 2990 labels first, so
// that the import runs into a full table), then the file's text.
//
// Checked: the table stays sorted with one label per address; the labels
// added are exactly the growth of the table; every non-empty line is either
// imported or skipped; no two labels share a name unless they did before;
// every name the file gave that is now in the table is a printable one of
// at most 16 characters; an import stops only at a full table.
#include <set>
#include <string>

#include "fuzz_support.h"
#include "trace/label_import.h"
#include "trace/labels.h"

using namespace morva;
using namespace morva::fuzz;

namespace {

int32_t duplicateNames(const LabelTable& table) {
  std::set<std::string> seen;
  int32_t twice = 0;
  for (int32_t i = 0; i < table.count; ++i) {
    if (!seen.insert(trimmedName(table.records[static_cast<size_t>(i)])).second) ++twice;
  }
  return twice;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const uint8_t preset = in.byte();
  Harness h;
  LabelTable& table = h.ws->program.labels;
  const int32_t presetCount = (preset & 0x7F) * 23;
  for (int32_t i = 0; i < presetCount; ++i) addLabel(table, (i * 7) & 0xFFFF, i % 5 == 0 ? "same" : "");
  if (preset & 0x80) {
    for (int32_t a = 0; labelCount(table) < 2990; ++a) addLabel(table, (0x8000 + a * 3) & 0xFFFF, "");
  }
  const int32_t countBefore = table.count;
  const int32_t duplicatesBefore = duplicateNames(table);

  const std::string text(reinterpret_cast<const char*>(in.rest()), in.left());
  const ParsedLabelFile file = parseLabelFile(text);
  const LabelImport result = applyLabelFile(table, file);

  checkLabelTable(table);
  check(result.added == table.count - countBefore, "the labels added are the table's growth");
  check(result.added >= 0 && result.renamed >= 0 && result.skipped >= 0, "no negative count");
  check(result.imported() + result.skipped == static_cast<int32_t>(file.labels.size()) + file.unmatched,
        "every non-empty line is imported or skipped");
  check(duplicateNames(table) <= duplicatesBefore, "an import makes no name appear twice");
  check(!result.tableFull || table.count == kMaxLabels, "an import stops only at a full table");
  for (const LabelLine& line : file.labels) {
    const std::string name = line.name.substr(0, kLabelNameLength);
    const int32_t index = findLabelByName(table, name);
    if (index == -1) continue;
    // The name as the table holds it: a cut name with blanks at its end may
    // find a label that another line of the file gave.
    const std::string held = trimmedName(table.records[static_cast<size_t>(index)]);
    check(!held.empty(), "an imported name is not empty");
    for (const char ch : held) check(ch > ' ' && ch <= '~', "an imported name is printable ASCII");
  }
  return 0;
}
