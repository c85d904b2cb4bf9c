#include "core/disk_pick.h"

#include <algorithm>

#include "text/hex.h"

namespace morva {

namespace {

constexpr size_t kQuotedNameWidth = 18;  // 16 characters and the quotes
constexpr size_t kMaxNumberDigits = 6;

std::string padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string quoted(const std::string& text) {
  std::string out(1, '"');
  out.append(text);
  out.push_back('"');
  return out;
}

// What the row of a file says of its size: a disk's blocks, the addresses a
// tape's file loads to.
std::string sizeText(const DiskImage& disk, const DiskEntry& entry) {
  if (disk.format != ImageFormat::kT64) return std::to_string(entry.blocks) + " blocks";
  const int32_t last = static_cast<int32_t>(entry.loadAddress + std::max<size_t>(entry.length, 1) - 1);
  return std::string("$").append(hex4(entry.loadAddress)).append("-$").append(hex4(last));
}

}  // namespace

std::vector<std::string> diskListRows(const DiskImage& disk) {
  std::vector<std::string> rows;
  const bool tape = disk.format == ImageFormat::kT64;
  rows.push_back(tape ? "  Tape " + quoted(diskNameCp437(disk.name))
                      : "  Disk " + quoted(diskNameCp437(disk.name)) + " " + diskNameCp437(disk.id));
  const size_t numberWidth = std::to_string(disk.entries.size()).size();
  for (size_t i = 0; i < disk.entries.size(); ++i) {
    const DiskEntry& entry = disk.entries[i];
    std::string row = "  " + padded(std::to_string(i + 1), numberWidth) + "  " +
                      padded(quoted(diskNameCp437(entry.name)), kQuotedNameWidth) + "  " + diskTypeName(entry.type) +
                      "  " + sizeText(disk, entry);
    if (!entry.note.empty()) row.append("  ").append(entry.note);
    rows.push_back(row);
  }
  return rows;
}

std::string diskAnswerProblem(const DiskImage& disk, const std::string& answer, int& index) {
  const std::string range = "give a number from 1 to " + std::to_string(disk.entries.size());
  const int number = listNumber(answer);
  if (number < 1 || static_cast<size_t>(number) > disk.entries.size()) {
    return "No file " + answer + " on the " + std::string(imageMedium(disk.format)) + ": " + range;
  }
  const DiskEntry& entry = disk.entries[static_cast<size_t>(number - 1)];
  if (!isProgramEntry(entry)) {
    return "File " + std::to_string(number) + " is a " + diskTypeName(entry.type) + " file, not a PRG file";
  }
  index = number - 1;
  return std::string();
}

int askDiskFile(Console& con, const DiskImage& disk) {
  return askListNumber(con, diskListRows(disk),
                       [&](const std::string& answer, int& index) { return diskAnswerProblem(disk, answer, index); });
}

int listNumber(const std::string& answer) {
  const bool digits = !answer.empty() && answer.size() <= kMaxNumberDigits &&
                      std::all_of(answer.begin(), answer.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  return digits ? std::stoi(answer) : 0;
}

int askListNumber(Console& con, const std::vector<std::string>& rows,
                  const std::function<std::string(const std::string& answer, int& index)>& problem) {
  for (const std::string& row : rows) con.writeLine(row);
  con.writeLine();
  for (;;) {
    const std::string answer = con.readLine("File number: ");
    if (answer.empty()) return -1;
    int index = -1;
    const std::string refusal = problem(answer, index);
    if (refusal.empty()) return index;
    con.writeLine(refusal);
  }
}

}  // namespace morva
