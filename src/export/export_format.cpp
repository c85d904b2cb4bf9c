#include "export/export_format.h"

#include <filesystem>

#include "core/loader.h"
#include "export/text_listing.h"
#include "export/vice_labels.h"

namespace morva {

namespace {

const ExportFormat kFormats[kExportFormatCount] = {
    {"64tass", "asm", '6', &dialect64tass()},
    {"acme", "a", 'a', &dialectAcme()},
    {"ca65", "s", 'c', &dialectCa65()},
    {"text", "txt", 't', nullptr},
    {"vice", "lbl", 'v', nullptr},
};

}  // namespace

const ExportFormat* exportFormats() { return kFormats; }

const ExportFormat* findExportFormat(std::string_view name) {
  for (const ExportFormat& format : kFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

const ExportFormat* exportFormatForKey(char key) {
  for (const ExportFormat& format : kFormats) {
    if (format.key == key) return &format;
  }
  return nullptr;
}

std::string programStem(const std::string& programFile) {
  std::string stem;
  if (diskProgramStem(programFile, stem)) return stem;
  return std::filesystem::path(programFile).stem().string();
}

ExportInfo exportInfo(const std::string& programFile, const std::string& switches,
                      const std::string& exportedFile) {
  namespace fs = std::filesystem;
  return ExportInfo{programFile, switches, fs::path(exportedFile).filename().string(),
                    programStem(programFile) + "-out.prg"};
}

bool exportProgram(const Workspace& ws, const ExportFormat& format, const ExportInfo& info,
                   std::string& text, std::string& reason) {
  if (format.dialect != nullptr) return assemblerSource(ws, *format.dialect, info, text, reason);
  text = format.name == "vice" ? viceLabels(ws) : textListing(ws);
  return true;
}

}  // namespace morva
