// What the analysis's runs showed of the program's bytes as addresses: the
// machine follows where each byte came from (an immediate operand, a data
// byte of the program) and notes the bytes whose values it ended up using
// as an address (the pointer of an (zp),y or (zp,x), a jmp (...), an
// address an rts returned to, an operand that the program wrote before it
// ran).  The exports trust that over a guess from the value alone.  Not
// saved with a project: the next analysis finds it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morva {

// Two bytes of the program that one used address was made of.
struct AddressUse {
  uint16_t low = 0;
  uint16_t high = 0;
  bool returnAddress = false;  // pulled by an rts: the address - 1
  auto operator<=>(const AddressUse&) const = default;
};

struct AddressEvidence {
  bool ran = false;  // the program ran: an executed value not in uses was never an address
  // Per address: whether an instruction started there in the run; whether
  // the run wrote the byte (code that ran once and then held data).
  std::vector<bool> executed;
  std::vector<bool> written;
  std::vector<AddressUse> uses;  // sorted, each once
  // Per address: a value from the byte there was worked on as a number
  // (shifted, rotated or masked).
  std::vector<bool> numbers;
};

inline bool executedInRun(const AddressEvidence& evidence, int32_t address) {
  return evidence.ran && address >= 0 && static_cast<size_t>(address) < evidence.executed.size() &&
         evidence.executed[static_cast<size_t>(address)];
}
inline bool writtenInRun(const AddressEvidence& evidence, int32_t address) {
  return evidence.ran && address >= 0 && static_cast<size_t>(address) < evidence.written.size() &&
         evidence.written[static_cast<size_t>(address)];
}
inline bool numberInRun(const AddressEvidence& evidence, int32_t address) {
  return evidence.ran && address >= 0 && static_cast<size_t>(address) < evidence.numbers.size() &&
         evidence.numbers[static_cast<size_t>(address)];
}

}  // namespace morva
