#include "export/export_format.h"

#include <filesystem>
#include <vector>

#include "core/loader.h"
#include "export/text_listing.h"
#include "export/vice_labels.h"

namespace morva {

namespace {

constexpr std::string_view kSourceSummary = "assembler source that assembles back to the program file";

const ExportFormat kFormats[kExportFormatCount] = {
    {"64tass", "asm", '6', 1, &dialect64tass(), kSourceSummary, "64tass"},
    {"acme", "a", 'a', 2, &dialectAcme(), kSourceSummary, "ACME"},
    {"ca65", "s", 'c', 3, &dialectCa65(), kSourceSummary, "ca65"},
    {"text", "txt", 't', 0, nullptr, "the listing as MORVA shows it", "text"},
    {"vice", "lbl", 'v', 4, nullptr, "a label file for the VICE monitor (ll \"FILE\")", "VICE labels"},
};

}  // namespace

const ExportFormat* exportFormats() { return kFormats; }

std::string exportFormatNames(bool assemblersOnly, std::string_view separator, std::string_view last) {
  std::vector<std::string_view> names;
  for (const ExportFormat& format : kFormats) {
    if (!assemblersOnly || format.dialect != nullptr) names.push_back(format.name);
  }
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? last : separator;
    text += names[i];
  }
  return text;
}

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

bool exportProgram(const Program& program, const ExportFormat& format, const ExportInfo& info,
                   std::string& text, std::string& reason) {
  if (format.dialect != nullptr) return assemblerSource(program, *format.dialect, info, text, reason);
  text = format.name == "vice" ? viceLabels(program) : textListing(program);
  return true;
}

}  // namespace morva
