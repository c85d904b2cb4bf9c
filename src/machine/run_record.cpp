/*
 * Gathers a run's notes and printed characters in bounded space and turns them into text for a
 * report. Repeated notes share one entry with a count, and noteLines writes them out in the order
 * first made. Printed text goes through a buffer whose front is dropped as it fills; the number of
 * characters dropped and the case in force at the buffer's start are updated with it, so
 * printedEnd can still tell how its excerpt begins.
 */
#include "machine/run_record.h"

#include <algorithm>

namespace morva {

namespace {

constexpr uint8_t kReturn = 0x0D;
constexpr uint8_t kToLowerCase = 0x0E;
constexpr uint8_t kToUpperCase = 0x8E;

// The case in force after `text`, which began in `inLowerCase`.
bool caseAfter(std::string_view text, bool inLowerCase) {
  // Searched from the back, since the last switch decides.
  for (auto at = text.rbegin(); at != text.rend(); ++at) {
    const auto code = static_cast<uint8_t>(*at);
    if (code == kToLowerCase || code == kToUpperCase) return code == kToLowerCase;
  }
  return inLowerCase;
}

}  // namespace

// A text already listed is counted even when the list is full. A new one then only raises
// notesLeftOut, once per call, so its repeats count again.
void addNote(RunRecord& record, std::string text) {
  const auto same = std::find_if(record.notes.begin(), record.notes.end(),
                                 [&](const RunNote& note) { return note.text == text; });
  if (same != record.notes.end()) {
    ++same->count;
  } else if (record.notes.size() < kMostNotes) {
    record.notes.push_back({std::move(text), 1});
  } else {
    ++record.notesLeftOut;
  }
}

std::vector<std::string> noteLines(const RunRecord& record) {
  std::vector<std::string> lines;
  for (const RunNote& note : record.notes) {
    lines.push_back(note.text);
    if (note.count > 1) lines.back().append(", ").append(countText(note.count)).append(" times");
  }
  if (record.notesLeftOut > 0) {
    lines.push_back(countText(record.notesLeftOut) + (record.notesLeftOut == 1 ? " further note" : " further notes") +
                    " of LOAD and SAVE left out");
  }
  return lines;
}

void addPrinted(RunRecord& record, uint8_t petscii) {
  std::string& text = record.printed;
  if (text.size() >= 2 * kPrintedKept) {
    // Dropped half a buffer at a time, so that each character costs the
    // same however long the run prints.
    const std::string_view dropped(text.data(), kPrintedKept);
    // Must come before the erase, as dropped points into the same buffer.
    record.printedInLowerCase = caseAfter(dropped, record.printedInLowerCase);
    record.printedLeftOut += kPrintedKept;
    text.erase(0, kPrintedKept);
  }
  text += static_cast<char>(petscii);
}

// Works on a view and leaves the record unchanged, so printing can go on afterwards.
PrintedEnd printedEnd(const RunRecord& record) {
  std::string_view text = record.printed;
  uint64_t leftOut = record.printedLeftOut;
  if (text.size() > kPrintedKept) {
    leftOut += text.size() - kPrintedKept;
    text.remove_prefix(text.size() - kPrintedKept);
  }
  const std::string_view before(record.printed.data(), record.printed.size() - text.size());
  bool inLowerCase = caseAfter(before, record.printedInLowerCase);
  if (leftOut > 0) {
    // Cut in the middle of a line: the report begins with the next one.
    const size_t lineEnd = text.find(static_cast<char>(kReturn));
    // With no RETURN, or only one at the very end, the cut stays mid-line rather than leaving
    // nothing.
    if (lineEnd != std::string_view::npos && lineEnd + 1 < text.size()) {
      inLowerCase = caseAfter(text.substr(0, lineEnd), inLowerCase);
      leftOut += lineEnd + 1;
      text.remove_prefix(lineEnd + 1);
    }
  }
  return {std::string(text), leftOut, inLowerCase};
}

std::string countText(uint64_t count) {
  // Built by appending: GCC 12 warns wrongly about std::string::insert.
  const std::string digits = std::to_string(count);
  std::string text;
  for (size_t at = 0; at < digits.size(); ++at) {
    // A comma goes in where a multiple of three digits remains: 1204 gets it at index 1, giving
    // 1,204.
    if (at > 0 && (digits.size() - at) % 3 == 0) text.push_back(',');
    text.push_back(digits[at]);
  }
  return text;
}

}  // namespace morva
