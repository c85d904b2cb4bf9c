// The export formats as one table: their names, file extensions, writers
// and the letters of the browser's export menu.  The menu, morva-export's
// usage text and its messages read it.
#pragma once

#include <string>
#include <string_view>

#include "core/program.h"
#include "export/assembler_source.h"
#include "export/dialect.h"

namespace morva {

struct ExportFormat {
  std::string_view name;       // as --format names it
  std::string_view extension;  // of the exported file, without the dot
  char key;                    // the browser's answer to "Format: "
  int menuPosition;            // its place in the browser's menu, from 0
  const Dialect* dialect;      // assembler source; nullptr for text and vice
  std::string_view summary;    // what morva-export's usage says it writes
  std::string_view title;      // in the browser's message after an export: "Wrote x.a (ACME)"
};

// 64tass (the default), acme, ca65, text, vice.
const ExportFormat* exportFormats();
constexpr int kExportFormatCount = 5;

// The names of the formats in table order (of the assembler formats alone
// with `assemblersOnly`), joined by `separator` and the last two by `last`:
// "64tass, acme, ca65, text or vice".
std::string exportFormatNames(bool assemblersOnly, std::string_view separator, std::string_view last);
// The format of that name or browser key, or nullptr.
const ExportFormat* findExportFormat(std::string_view name);
const ExportFormat* exportFormatForKey(char key);

// A program file's name without folder and extension; for a file in a disk
// image (IMAGE:NAME, when no file has the whole name) the C64 name as
// diskProgramStem makes it: each sign other than ".", "-" and "_" as "_",
// "file-N" for a name that leaves nothing.
std::string programStem(const std::string& programFile);

// What the first lines of a file exported from `programFile` (loaded with
// `switches`) to `exportedFile` tell: the assembler command names the
// exported file and writes NAME-out.prg, NAME being the program file's name
// without folder and extension.
ExportInfo exportInfo(const std::string& programFile, const std::string& switches,
                      const std::string& exportedFile);

// The exported text, or false with the reason (a program that wraps past
// $FFFF has no assembler source).
bool exportProgram(const Program& program, const ExportFormat& format, const ExportInfo& info,
                   std::string& text, std::string& reason);

}  // namespace morva
