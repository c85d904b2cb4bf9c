#include "core/program.h"

namespace morva {

size_t loadedLength(const Program& program) {
  const int64_t length = int64_t{program.endAddress} - program.startAddress + 1;
  return length > 0 ? static_cast<size_t>(length) : 0;
}

std::array<char, kLabelNameLength> makeLabelName(const std::string& name) {
  std::array<char, kLabelNameLength> out;
  out.fill(' ');
  for (size_t i = 0; i < name.size() && i < out.size(); ++i) out[i] = name[i];
  return out;
}

std::string trimmedName(const LabelRecord& record) { return std::string(trimmedNameView(record)); }

}  // namespace morva
