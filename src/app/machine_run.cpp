#include "app/machine_run.h"

#include <algorithm>
#include <ostream>

#include "app/export_run.h"
#include "core/d64.h"
#include "core/loader.h"
#include "core/regular_file.h"
#include "machine/cartridge.h"
#include "trace/entry_labels.h"
#include "trace/labels.h"

namespace morva {

namespace {

constexpr std::string_view kRunOptionNames[] = {"--cycles", "--keys", "--machine"};
constexpr uint64_t kMostCycles = 1'000'000'000'000;  // about eleven days of a PAL C64

bool parseCycles(const std::string& text, uint64_t& cycles) {
  if (text.empty() || text.size() > 13 || !std::all_of(text.begin(), text.end(), [](unsigned char ch) {
        return ch >= '0' && ch <= '9';
      })) {
    return false;
  }
  cycles = std::stoull(text);
  return cycles >= 1 && cycles <= kMostCycles;
}

}  // namespace

std::string diskImageOf(const std::string& program, int& entry) {
  std::string image;
  readImageOf(program, image, entry);
  return image;
}

std::string_view runOptionName(const std::string& arg) {
  for (const std::string_view name : kRunOptionNames) {
    if (arg == name || (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')) return name;
  }
  return std::string_view();
}

bool setRunOption(RunChoice& choice, std::string_view name, const std::string& value, std::string& reason) {
  if (choice.given.empty()) choice.given = std::string(name);
  if (name == "--cycles") {
    if (parseCycles(value, choice.options.cycles)) return true;
    reason = std::string("--cycles=").append(value).append(": a number of cycles from 1 to ").append(std::to_string(kMostCycles));
    return false;
  }
  if (name == "--keys") {
    const size_t keyless = firstKeyless(value);
    if (keyless != std::string_view::npos) {
      // A key the run would leave out is a typing the user did not get.
      const auto code = static_cast<uint8_t>(value[keyless]);
      reason = "--keys: ";
      if (code >= 0x20 && code < 0x7F) {
        reason.append(1, '"').append(1, value[keyless]).append(1, '"');
      } else {
        reason.append("$").append(hex2(code));
      }
      reason.append(" is no key of the C64 (letters, digits, signs, a newline for Return)");
      return false;
    }
    choice.options.input = typedInput(value);
    return true;
  }
  if (value == "c64" || value == "ram") {
    choice.options.machine = value == "c64" ? MachineKind::kC64 : MachineKind::kRam;
    return true;
  }
  reason = std::string("unknown machine \"").append(value).append("\" (c64 or ram)");
  return false;
}

std::string runChoiceProblem(const RunChoice& choice) {
  if (choice.enabled || choice.given.empty()) return std::string();
  return choice.given + " needs --run or --unpack";
}

std::vector<uint16_t> runEntries(const Workspace& ws, const HeadlessStart& start) {
  // The entry points are named Entry00, Entry01, ... in the order they came:
  // first those of -e, then the launcher's SYS lines or the start for +e.
  // One that lost its name (a later entry point at the same address took
  // it, or the project renamed it) is no longer an entry point.
  auto entry = [&](int32_t index, uint16_t& address) {
    if (!entryPointHolds(ws.program, static_cast<size_t>(index))) return false;
    address = ws.program.entryPoints[static_cast<size_t>(index)];
    return true;
  };
  std::vector<uint16_t> entries;
  if (loadedLength(ws.program) == 0) return entries;  // no program byte: nothing to run, as for the analysis
  uint16_t address = 0;
  const bool afterSwitches = static_cast<int32_t>(ws.program.entryPoints.size()) > start.switchEntries;
  if (start.launcherScanned && afterSwitches && entry(start.switchEntries, address)) {
    entries.push_back(address);  // BASIC runs the first SYS it meets
  }
  for (int32_t k = 0; k < start.switchEntries; ++k) {
    if (entry(k, address)) entries.push_back(address);
  }
  if (!start.launcherScanned && afterSwitches && entry(start.switchEntries, address)) entries.push_back(address);
  return entries;
}

std::string printedText(const std::string& petscii, bool lowerCase) {
  constexpr uint8_t kLowerCase = 0x0E;
  constexpr uint8_t kUpperCase = 0x8E;
  std::string text;
  for (const char ch : petscii) {
    const auto code = static_cast<uint8_t>(ch);
    if (code == 0x0D) {
      text += '\n';
    } else if (code >= 'A' && code <= 'Z') {
      text += static_cast<char>(lowerCase ? code - 'A' + 'a' : code);
    } else if (lowerCase && code >= 0xC1 && code <= 0xDA) {
      text += static_cast<char>(code - 0xC1 + 'A');
    } else if (code >= 0x20 && code <= 0x5F) {
      text += static_cast<char>(code == 0x5C ? '\\' : code);
    } else {
      text.append("{$").append(hex2(code)).append("}");
      if (code == kLowerCase || code == kUpperCase) lowerCase = code == kLowerCase;
    }
  }
  return text;
}

std::string runReport(const RunRecord& record, MachineKind machine) {
  std::string report = runStopLine(record).append("\n");
  if (machine == MachineKind::kRam) return report;
  report.append("ROM calls: ");
  for (const RomCallCount& call : record.romCalls) {
    if (&call != &record.romCalls.front()) report.append(", ");
    report.append(call.name).append(" ").append(std::to_string(call.count));
  }
  report.append(record.romCalls.empty() ? "none\n" : "\n");
  if (record.unknownRomCalls != 0) {
    report.append("unknown ROM calls: ").append(std::to_string(record.unknownRomCalls)).append(", at");
    for (const uint16_t address : record.unknownRomAddresses) report.append(" ").append(hexAddress(address));
    report.append("\n");
  }
  for (const std::string& note : noteLines(record)) report.append(note).append("\n");
  const PrintedEnd end = printedEnd(record);
  const std::string printed = printedText(end.petscii, end.inLowerCase);
  report.append("printed:\n");
  if (end.leftOut > 0) {
    report.append("(").append(countText(end.leftOut)).append(end.leftOut == 1 ? " character" : " characters");
    report.append(" printed before these left out)\n");
  }
  report.append(printed);
  if (!printed.empty() && printed.back() != '\n') report.append("\n");
  report.append("screen:\n");
  for (const std::string& row : record.screen) report.append(row).append("\n");
  return report;
}

RunProgram machineImage(const Workspace& ws, const std::string& program, MachineKind machine, std::string& refusal) {
  RunProgram image{ws.program.memory.data(), ws.program.startAddress, ws.program.endAddress, std::string()};
  refusal.clear();
  if (machine != MachineKind::kC64) return image;
  image.diskImage = diskImageOf(program, image.imageEntry);
  if (!ws.cartridge.chips.empty()) {
    refusal = cartridgeRunProblem(ws.cartridge);
    image.cartridge = &ws.cartridge;
  }
  return image;
}

int reportRuns(const Workspace& ws, const HeadlessStart& start, const std::string& program, const RunChoice& choice,
               std::ostream& err, std::string& refusal) {
  const std::vector<uint16_t> entries = runEntries(ws, start);
  if (entries.empty()) {
    err << "morva-export: " << program << ": --run: no entry point, nothing run\n";
    return kExportOk;
  }
  const RunProgram image = machineImage(ws, program, choice.options.machine, refusal);
  if (!refusal.empty()) return kExportUsage;
  for (const uint16_t entry : entries) {
    err << runReport(runMachine(image, entry, choice.options), choice.options.machine);
  }
  return kExportOk;
}

}  // namespace morva
