#include "trace/label_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bitset>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "core/regular_file.h"
#include "trace/labels.h"

namespace morva {

namespace {

// A cursor over one line.
struct LineReader {
  std::string_view text;
  size_t at = 0;

  bool atEnd() const { return at >= text.size(); }
  char peek() const { return atEnd() ? '\0' : text[at]; }
  static bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }
  // Skips blanks and tabs; true when there was at least one.
  bool skipBlanks() {
    const size_t from = at;
    while (!atEnd() && isBlank(text[at])) ++at;
    return at > from;
  }
  bool take(char ch) {
    if (peek() != ch) return false;
    ++at;
    return true;
  }
  // Takes the word, letters compared without case.
  bool takeWord(std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    }
    at += word.size();
    return true;
  }
  // Hex digits, at least one.  A value past $FFFF stays at kAddressSpace,
  // so that any number of digits reads without overflow and is refused.
  bool takeHex(int32_t& value) {
    const size_t from = at;
    value = 0;
    while (!atEnd() && std::isxdigit(static_cast<unsigned char>(text[at]))) {
      const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
      const int32_t digit = ch <= '9' ? ch - '0' : ch - 'a' + 10;
      value = value * 16 + digit;
      if (value > kAddressSpace) value = kAddressSpace;
      ++at;
    }
    return at > from;
  }
  // The text up to `stop` ('\0': the end of the line), without blanks at either end.
  std::string_view takeUntil(char stop) {
    const size_t end = stop == '\0' ? std::string_view::npos : text.find(stop, at);
    std::string_view part = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end;
    while (!part.empty() && isBlank(part.front())) part.remove_prefix(1);
    while (!part.empty() && isBlank(part.back())) part.remove_suffix(1);
    return part;
  }
  // Nothing but blanks and an optional "; comment" to the end.
  bool atLineEnd() {
    skipBlanks();
    return atEnd() || peek() == ';';
  }
};

// VICE monitor and ld65 -Ln: "al C:080d .name" or "al 00080D .name".
bool readViceLine(LineReader& in, LabelLine& out) {
  if (!in.takeWord("al") || !in.skipBlanks()) return false;
  in.takeWord("c:");
  if (!in.takeHex(out.address) || !in.skipBlanks() || !in.take('.')) return false;
  out.name = std::string(in.takeUntil('\0'));  // the rest of the line
  return !out.name.empty();
}

// "$hhhh" and the end of the line, after the "=".
bool readValue(LineReader& in, LabelLine& out) {
  in.skipBlanks();
  return in.take('$') && in.takeHex(out.address) && in.atLineEnd();
}

// KickAssembler symbol files: ".label name=$080d".
bool readKickLine(LineReader& in, LabelLine& out) {
  if (!in.takeWord(".label") || !in.skipBlanks()) return false;
  out.name = std::string(in.takeUntil('='));
  return !out.name.empty() && in.take('=') && readValue(in, out);
}

// 64tass --labels, ACME --symbollist and plain equates: "name = $080d".
bool readEquateLine(LineReader& in, LabelLine& out) {
  out.name = std::string(in.takeUntil('='));
  return !out.name.empty() && in.take('=') && readValue(in, out);
}

struct LabelFormat {
  const char* name;
  bool (*read)(LineReader& in, LabelLine& out);
};

// Tried in order: an equate would also read a KickAssembler line (with a
// blank in its name).
constexpr LabelFormat kLabelFormats[] = {
    {"VICE, ld65 -Ln", readViceLine},
    {"KickAssembler", readKickLine},
    {"64tass, ACME, equates", readEquateLine},
};

bool isPrintableName(std::string_view name) {
  if (name.empty()) return false;
  for (const char ch : name) {
    if (ch <= ' ' || ch > '~') return false;  // blanks, controls and every byte from $7F up
  }
  return true;
}

using StoredName = std::string;  // 16 characters, as in a record

StoredName storedName(const LabelRecord& record) { return StoredName(record.name.data(), record.name.size()); }

// Where each name stands in the table, so that a long file is not checked
// against the whole table line by line.
class NameIndex {
 public:
  explicit NameIndex(const LabelTable& table) {
    const int32_t count = labelCount(table);
    for (int32_t i = 0; i < count; ++i) {
      const LabelRecord& record = table.records[static_cast<size_t>(i)];
      addresses_[storedName(record)].push_back(record.address);
    }
  }
  bool heldElsewhere(const StoredName& name, int32_t address) const {
    const auto found = addresses_.find(name);
    if (found == addresses_.end()) return false;
    for (const int32_t a : found->second) {
      if (a != address) return true;
    }
    return false;
  }
  void add(const StoredName& name, int32_t address) { addresses_[name].push_back(address); }
  void remove(const StoredName& name, int32_t address) {
    std::vector<int32_t>& list = addresses_[name];
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] == address) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

 private:
  std::unordered_map<StoredName, std::vector<int32_t>> addresses_;
};

}  // namespace

bool parseLabelLine(std::string_view line, LabelLine& out) {
  for (const LabelFormat& format : kLabelFormats) {
    LineReader in{line};
    in.skipBlanks();
    out = LabelLine();
    if (format.read(in, out)) return true;
  }
  return false;
}

ParsedLabelFile parseLabelFile(std::string_view text) {
  ParsedLabelFile file;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    LabelLine label;
    if (parseLabelLine(line, label)) {
      file.labels.push_back(std::move(label));
    } else {
      ++file.unmatched;
    }
  }
  return file;
}

bool isLinkerName(std::string_view name) {
  return name.size() > 4 && name.starts_with("__") && name.ends_with("__");
}

LabelImport applyLabelFile(LabelTable& table, const ParsedLabelFile& file) {
  LabelImport result;
  result.skipped = file.unmatched;
  NameIndex names(table);
  std::bitset<kAddressSpace> named;  // addresses this file has named
  // The file's own names first, then the linker's, each in file order: an
  // address the file names already skips the linker's name for it.
  std::vector<size_t> order;
  order.reserve(file.labels.size());
  for (const bool linker : {false, true}) {
    for (size_t i = 0; i < file.labels.size(); ++i) {
      if (isLinkerName(file.labels[i].name) == linker) order.push_back(i);
    }
  }
  for (size_t k = 0; k < order.size(); ++k) {
    const LabelLine& line = file.labels[order[k]];
    const std::string name = line.name.substr(0, kLabelNameLength);
    const int32_t address = line.address;
    if (!isPrintableName(name) || address < 0 || address >= kAddressSpace) {
      ++result.skipped;
      continue;
    }
    const StoredName stored(makeLabelName(name).data(), kLabelNameLength);
    if (names.heldElsewhere(stored, address) || named[static_cast<size_t>(address)]) {
      ++result.skipped;
      continue;
    }
    const int32_t index = findLabelByAddress(table, address);
    if (index != -1) {
      LabelRecord& record = table.records[static_cast<size_t>(index)];
      names.remove(storedName(record), address);
      record.name = makeLabelName(name);
      ++result.renamed;
    } else if (addLabel(table, address, name)) {
      ++result.added;
    } else {
      result.tableFull = true;
      result.skipped += static_cast<int32_t>(order.size() - k);
      break;
    }
    names.add(stored, address);
    named[static_cast<size_t>(address)] = true;
  }
  return result;
}

bool readLabelFile(const std::string& path, std::string& text, std::string& reason) {
  if (readWholeFile(path, kMaxLabelFileBytes, text, reason)) return true;
  // Its size in bytes says little to the user: the limit is a round one.
  if (reason.rfind(kTooLarge, 0) == 0) reason = "longer than 4 MiB";
  return false;
}

std::string importSummary(const LabelImport& result, const std::string& file) {
  return "Imported " + std::to_string(result.imported()) + " labels from " + file + " (" +
         std::to_string(result.renamed) + " renamed, " + std::to_string(result.skipped) + " skipped" +
         (result.tableFull ? "; label table full)" : ")");
}

bool importLabelFile(LabelTable& table, const std::string& path, std::string& message) {
  std::string text;
  std::string reason;
  if (!readLabelFile(path, text, reason)) {
    message = "Cannot import " + path + ": " + reason;
    return false;
  }
  message = importSummary(applyLabelFile(table, parseLabelFile(text)), path);
  return true;
}

}  // namespace morva
