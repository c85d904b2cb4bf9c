#include "browse/unpack_offer.h"

#include "browse/export_menu.h"
#include "core/file_store.h"
#include "text/cp437.h"
#include "core/loader.h"
#include "export/export_format.h"

namespace morva {

namespace {

// Shows a line about the file and waits for a key: the packed program stays.
void keepPacked(Console& con, const std::string& line) {
  con.writeLine(line);
  con.writeLine();
  con.writeLine("Press any key...");
  con.waitKey();
}

}  // namespace

void offerUnpacked(Workspace& ws, const UnpackedProgram& program) {
  Console& con = ws.console;
  if (!askYesNo(ws, "Continue on the unpacked program? (y/n)")) return;
  const std::string fallback = unpackedFileName(programStem(typedProgramName(ws)));
  con.writeLine("Enter alone writes it to " + utf8ToCp437(fallback) + ".");
  std::string name = con.readTypedLine("Filename: ").text;
  if (name.empty()) name = fallback;
  const std::string shown = utf8ToCp437(name);
  const std::string refusal = overwriteRefusal(ws, {{name, FileRole::kOutput}});
  if (!refusal.empty()) return keepPacked(con, utf8ToCp437(refusal) + "; nothing written");
  if (fileExists(name) && !askYesNo(ws, shown + " exists: replace? (y/n)")) return;
  std::string reason;
  if (!replaceFile(name, unpackedFileBytes(program), reason)) {
    return keepPacked(con, writeFailureText("Cannot write ", shown, reason));
  }
  ws.nextProgram = name;
  ws.nextEntry = program.entry;
}

}  // namespace morva
