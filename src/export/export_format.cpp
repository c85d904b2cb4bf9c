#include "export/export_format.h"

#include <cctype>
#include <filesystem>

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
  namespace fs = std::filesystem;
  const size_t colon = programFile.rfind(':');
  std::error_code ec;
  if (colon == std::string::npos || colon == 0 || fs::exists(programFile, ec)) {
    return fs::path(programFile).stem().string();
  }
  // A file in a disk image: its C64 name, with what a shell or a folder
  // would read otherwise as "_".
  std::string name = programFile.substr(colon + 1);
  if (!name.empty() && name.back() == '*') name.pop_back();
  for (char& ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80 && !std::isalnum(c) && ch != '.' && ch != '-' && ch != '_') ch = '_';
  }
  return name.empty() || name == "." || name == ".." ? "_" : name;
}

ExportInfo exportInfo(const std::string& programFile, const std::string& switches,
                      const std::string& exportedFile) {
  namespace fs = std::filesystem;
  return ExportInfo{programFile, switches, fs::path(exportedFile).filename().string(),
                    programStem(programFile) + "-out.prg"};
}

bool exportProgram(const Program& program, const ExportFormat& format, const ExportInfo& info,
                   std::string& text, std::string& reason) {
  if (format.dialect != nullptr) return assemblerSource(program, *format.dialect, info, text, reason);
  text = format.name == "vice" ? viceLabels(program) : textListing(program);
  return true;
}

}  // namespace morva
