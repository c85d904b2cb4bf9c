#include "export/label_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "trace/builtin_labels.h"
#include "trace/labels.h"

namespace morva {

namespace {

bool isLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
char lowerChar(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// A name as the assembler compares names: in lower case where it ignores
// case.  Every name compared fits: a stored name has at most 16
// characters, a made one ("l_" + four hex digits + "_" + a number up to
// 3001) at most 11.
struct NameKey {
  std::array<char, kLabelNameLength> text{};
  uint8_t size = 0;

  std::string_view view() const { return std::string_view(text.data(), size); }
};

NameKey keyOf(std::string_view name, bool lower) {
  NameKey key;
  key.size = static_cast<uint8_t>(std::min(name.size(), key.text.size()));
  for (size_t k = 0; k < key.size; ++k) key.text[k] = lower ? lowerChar(name[k]) : name[k];
  return key;
}

// The dialect's reserved names (in lower case and sorted), with the
// lengths of those that begin with each character, so that most names are
// known not to be reserved without a search.
class ReservedNames {
 public:
  explicit ReservedNames(const Dialect& dialect) : sorted_(dialect.reservedNames) {
    for (std::string_view name : sorted_) {
      if (!name.empty() && name.size() <= kLabelNameLength) {
        lengths_[static_cast<uint8_t>(name[0])] |= uint32_t{1} << name.size();
      }
    }
  }

  bool has(std::string_view name) const {
    if (name.empty() || name.size() > kLabelNameLength) return false;
    const char first = lowerChar(name[0]);
    if ((lengths_[static_cast<uint8_t>(first)] & (uint32_t{1} << name.size())) == 0) return false;
    const NameKey lower = keyOf(name, true);
    return std::binary_search(sorted_.begin(), sorted_.end(), lower.view());
  }

 private:
  std::span<const std::string_view> sorted_;
  std::array<uint32_t, 256> lengths_{};  // bit n: a reserved name of n characters
};

bool isValidName(std::string_view name, const Dialect& dialect, const ReservedNames& reserved) {
  if (name.empty() || !(isLetter(name[0]) || (name[0] == '_' && dialect.underscoreFirst))) return false;
  for (char ch : name) {
    if (!isLetter(ch) && !isDigit(ch) && ch != '_') return false;
  }
  return !reserved.has(name);
}

// The names taken so far, and open addressing over them in a table at
// least twice their number, so that a probe ends soon.
class TakenNames {
 public:
  explicit TakenNames(size_t most) {
    size_t size = 16;
    while (size < 2 * most) size *= 2;
    slots_.resize(size);
    names_.reserve(most);
  }

  // False when the name was taken already.
  bool take(const NameKey& key) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hashOf(key) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == 0) {
        names_.push_back(key);
        slots_[i] = static_cast<uint16_t>(names_.size());
        return true;
      }
      if (names_[slots_[i] - 1u].view() == key.view()) return false;
    }
  }

 private:
  // The key's 16 bytes (zero after the name) as two words, mixed.
  static size_t hashOf(const NameKey& key) {
    uint64_t low = 0;
    uint64_t high = 0;
    std::memcpy(&low, key.text.data(), sizeof low);
    std::memcpy(&high, key.text.data() + sizeof low, sizeof high);
    const uint64_t mixed = (low * 0x9E3779B97F4A7C15u) ^ (high * 0xC2B2AE3D27D4EB4Fu);
    return static_cast<size_t>(mixed ^ (mixed >> 29));
  }

  std::vector<NameKey> names_;
  std::vector<uint16_t> slots_;  // 0: empty, else 1 + the place in names_ (at most 3001 names)
};

}  // namespace

bool validName(const std::string& name, const Dialect& dialect) {
  return isValidName(name, dialect, ReservedNames(dialect));
}

std::vector<ExportName> exportNames(const LabelTable& labels, const Dialect& dialect) {
  const int32_t count = labelCount(labels);
  std::vector<ExportName> names(static_cast<size_t>(count));
  const ReservedNames reserved(dialect);
  TakenNames taken(names.size());
  const std::span<const LabelRecord> builtins = builtinLabelRecords();
  size_t nextBuiltin = 0;  // the records are in address order, so are the built-in ones

  std::vector<size_t> renamed;
  for (size_t i = 0; i < names.size(); ++i) {
    const LabelRecord& record = labels.records[i];
    const std::string_view stored = trimmedNameView(record);
    if (nextBuiltin > 0 && builtins[nextBuiltin - 1].address >= record.address) nextBuiltin = 0;
    while (nextBuiltin < builtins.size() && builtins[nextBuiltin].address < record.address) ++nextBuiltin;
    names[i].builtin = nextBuiltin < builtins.size() && builtins[nextBuiltin].address == record.address &&
                       builtins[nextBuiltin].name == record.name;
    names[i].original = stored;
    if (isValidName(stored, dialect, reserved) && taken.take(keyOf(stored, dialect.namesIgnoreCase))) {
      names[i].name = names[i].original;
    } else {
      names[i].renamed = true;
      renamed.push_back(i);
    }
  }
  for (size_t i : renamed) {
    const std::string base = "l_" + lowerCase(hex4(labels.records[i].address));
    std::string name = base;
    for (int suffix = 2; !taken.take(keyOf(name, dialect.namesIgnoreCase)); ++suffix) {
      name = base + "_" + std::to_string(suffix);
    }
    names[i].name = name;
  }
  return names;
}

}  // namespace morva
