#include "app/unpack_export.h"

#include <filesystem>
#include <ostream>

#include "analyse/unpack.h"
#include "app/export_run.h"
#include "app/machine_run.h"
#include "core/file_store.h"
#include "text/visible_text.h"
#include "export/export_format.h"

namespace morva {

namespace {

// The first two characters of a switch, lower case: "+a", "-e", ...
std::string switchKey(const std::string& word) { return lowerCase(word.substr(0, 2)); }

bool keptForUnpacked(const std::string& word) {
  const std::string key = switchKey(word);
  return key == "+a" || key == "-a" || key == "-v";
}

}  // namespace

std::string packedSwitches(const std::vector<std::string>& switches) {
  std::string line;
  for (const std::string& word : switches) {
    if (switchKey(word) != "+a") line.append(line.empty() ? "" : " ").append(word);
  }
  return line;
}

std::string unpackedSwitches(const std::vector<std::string>& switches, uint16_t entry) {
  std::string line;
  for (const std::string& word : switches) {
    if (keptForUnpacked(word)) line.append(word).append(" ");
  }
  return line.append("-e$").append(hex4(entry));
}

std::string defaultUnpackedPath(const std::string& program, const std::string& output, bool several) {
  namespace fs = std::filesystem;
  const std::string name = unpackedFileName(programStem(program));
  if (output.empty()) return name;
  const fs::path folder = several ? fs::path(output) : fs::path(output).parent_path();
  return (folder / name).string();
}

UnpackStep unpackLoaded(const Workspace& ws, const HeadlessStart& start, const std::string& program,
                        const std::vector<std::string>& switches, const RunOptions& options, const std::string& file,
                        std::ostream& err) {
  UnpackStep step;
  const std::vector<uint16_t> entries = runEntries(ws, start);
  if (entries.empty()) {
    step.status = kExportNotUnpacked;
    step.summary = "not unpacked: no entry point, nothing run";
    step.refusal = step.summary + "\n";
    return step;
  }
  std::string refusal;
  const RunProgram image = machineImage(ws, program, options.machine, refusal);
  if (!refusal.empty()) {
    step.status = kExportUsage;
    step.summary = "not unpacked: " + refusal;
    step.refusal = "morva-export: " + visibleText(program + ": --unpack: " + refusal) + "\n";
    return step;
  }
  const UnpackRun run = runUnpacking(image, entries.front(), options);
  if (!run.unpacked) {
    step.status = kExportNotUnpacked;
    step.summary = notUnpackedLine(run);
    step.refusal = step.summary + "\n";
    return step;
  }
  std::string reason;
  if (!replaceFile(file, unpackedFileBytes(*run.unpacked), reason)) {
    step.status = kExportFileError;
    const std::string failure = writeFailureText("cannot write ", file, reason);
    step.summary = "not written: " + failure;
    step.refusal = "morva-export: " + visibleText(failure) + "\n";
    return step;
  }
  err << unpackedLine(*run.unpacked) << "\n";
  step.switches = unpackedSwitches(switches, run.unpacked->entry);
  step.summary = "unpacked to " + file;
  return step;
}

}  // namespace morva
