// Label files of assemblers and emulators brought into the label table:
// VICE and ld65 -Ln ("al C:080d .name"), 64tass --labels, ACME --symbollist
// and plain equates ("name = $080d"), KickAssembler (".label name=$080d").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/workspace.h"

namespace morva {

// The largest label file read: a bigger one is refused, not cut.
constexpr size_t kMaxLabelFileBytes = 4u << 20;

// One (address, name) pair as the file wrote it.  Addresses above $FFFF
// read as kAddressSpace or more; the name is not yet cut or checked.
struct LabelLine {
  int32_t address = 0;
  std::string name;
};

struct ParsedLabelFile {
  std::vector<LabelLine> labels;  // in file order
  int32_t unmatched = 0;          // non-empty lines of no known format
};

// Reads every line ("\n" or "\r\n"); empty and blank lines count nowhere.
ParsedLabelFile parseLabelFile(std::string_view text);

// One line: true with its pair when one of the formats reads it.
bool parseLabelLine(std::string_view line, LabelLine& out);

struct LabelImport {
  int32_t added = 0;
  int32_t renamed = 0;
  int32_t skipped = 0;  // lines of no format, refused pairs, and those after a full table
  bool tableFull = false;
  int32_t imported() const { return added + renamed; }
};

// A name a linker makes for its own segments and symbols, two underscores
// at both ends (ld65's __STARTUP_LOAD__, __EXEHDR__), as the file gives it.
bool isLinkerName(std::string_view name);

// Applies the pairs in file order, the linker's names after all others, so
// that a linker's name yields to any other name the file gives its
// address: the name cut to 16 characters; a name with a blank or a byte
// outside printable ASCII, an address outside $0000 to $FFFF, a name the
// table holds at another address, and an address this file named already
// are skipped; a label at the address is renamed; any other pair is added.
// A full table ends the import there.
LabelImport applyLabelFile(LabelTable& table, const ParsedLabelFile& file);

// Reads a label file whole: it must be a regular file of at most
// kMaxLabelFileBytes.  On failure false with the reason and no bytes.
bool readLabelFile(const std::string& path, std::string& text, std::string& reason);

// "Imported N labels from FILE (R renamed, S skipped)", with "; label
// table full" before the ")" when the table filled.
std::string importSummary(const LabelImport& result, const std::string& file);

// Reads, parses and applies one file.  The message is the summary, or
// "Cannot import FILE: reason" when the file was refused (false; the table
// is then unchanged).
bool importLabelFile(LabelTable& table, const std::string& path, std::string& message);

}  // namespace morva
