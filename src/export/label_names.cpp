#include "export/label_names.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "trace/builtin_labels.h"
#include "trace/labels.h"

namespace morva {

namespace {


bool isLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The built-in names by address, as loadBuiltinLabels puts them.
const std::map<int32_t, std::string>& builtinNames() {
  static const std::map<int32_t, std::string> names = [] {
    std::map<int32_t, std::string> m;
    for (const BuiltinLabel& label : kBuiltinLabels) m.emplace(parseHex4(label.address), label.name);
    return m;
  }();
  return names;
}

}  // namespace

bool validName(const std::string& name, const Dialect& dialect) {
  if (name.empty() || !(isLetter(name[0]) || (name[0] == '_' && dialect.underscoreFirst))) return false;
  for (char ch : name) {
    if (!isLetter(ch) && !isDigit(ch) && ch != '_') return false;
  }
  const std::string key = lowerCase(name);
  return std::none_of(dialect.reservedNames.begin(), dialect.reservedNames.end(),
                      [&](std::string_view reserved) { return reserved == key; });
}

std::vector<ExportName> exportNames(const LabelTable& labels, const Dialect& dialect) {
  const int32_t count = labelCount(labels);
  std::vector<ExportName> names(static_cast<size_t>(count));
  std::unordered_set<std::string> taken;
  taken.reserve(names.size() * 2);
  auto key = [&](const std::string& name) { return dialect.namesIgnoreCase ? lowerCase(name) : name; };

  std::vector<size_t> renamed;
  for (size_t i = 0; i < names.size(); ++i) {
    const LabelRecord& record = labels.records[i];
    const std::string stored = trimmedName(record);
    const auto builtin = builtinNames().find(record.address);
    names[i].builtin = builtin != builtinNames().end() && builtin->second == stored;
    names[i].original = stored;
    if (validName(stored, dialect) && taken.insert(key(stored)).second) {
      names[i].name = stored;
    } else {
      names[i].renamed = true;
      renamed.push_back(i);
    }
  }
  for (size_t i : renamed) {
    const std::string base = "l_" + lowerCase(hex4(labels.records[i].address));
    std::string name = base;
    for (int suffix = 2; !taken.insert(key(name)).second; ++suffix) {
      name = base + "_" + std::to_string(suffix);
    }
    names[i].name = name;
  }
  return names;
}

}  // namespace morva
