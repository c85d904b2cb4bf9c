#include "machine/input.h"

#include <algorithm>
#include <optional>

namespace morva {
namespace {

// ASCII to PETSCII by ranges: codes from `first` to `last` become code + add.
struct AsciiRange {
  uint8_t first;
  uint8_t last;
  int add;
};

constexpr AsciiRange kAsciiToPetscii[] = {
    {'\n', '\n', 0x0D - '\n'},
    {'\r', '\r', 0},
    {' ', '@', 0},
    {'A', 'Z', 0xC1 - 'A'},
    {'[', '_', 0},
    {'a', 'z', 'A' - 'a'},
};

std::optional<uint8_t> petsciiOf(char ch) {
  const auto code = static_cast<uint8_t>(ch);
  for (const AsciiRange& range : kAsciiToPetscii) {
    if (code >= range.first && code <= range.last) return static_cast<uint8_t>(code + range.add);
  }
  return std::nullopt;
}

// Keys pressed by now (the k-th, from 1, at k seconds).
uint64_t pressesBy(const InputSchedule& schedule, uint64_t now) {
  if (schedule.keys.empty()) return 0;
  const uint64_t seconds = now / kPressInterval;
  return schedule.repeat ? seconds : std::min<uint64_t>(seconds, schedule.keys.size());
}

constexpr uint16_t kBuffer = 0x0277;
constexpr uint16_t kBufferCount = 0xC6;
constexpr uint16_t kBufferSize = 0x0289;
constexpr uint16_t kKeyHeld = 0xCB;
constexpr uint16_t kLastKey = 0xC5;
constexpr uint16_t kShiftFlags = 0x028D;
constexpr uint16_t kLastShift = 0x028E;

}  // namespace

InputSchedule defaultInput() {
  InputSchedule schedule{{0x0D, ' ', 'Y', 'N', '1'}, true};
  for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) schedule.keys.push_back(letter);
  return schedule;
}

InputSchedule typedInput(std::string_view text) {
  InputSchedule schedule;
  for (const char ch : text) {
    if (const std::optional<uint8_t> petscii = petsciiOf(ch)) schedule.keys.push_back(*petscii);
  }
  return schedule;
}

size_t firstKeyless(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (!petsciiOf(text[i])) return i;
  }
  return std::string_view::npos;
}

InputAt inputAt(const InputSchedule& schedule, uint64_t now) {
  InputAt input;
  input.presses = pressesBy(schedule, now);
  const uint64_t sinceKey = now % kPressInterval;
  if (input.presses != 0 && input.presses == now / kPressInterval && sinceKey < kHoldCycles) {
    input.keyHeld = true;
    input.petscii = schedule.keys[(input.presses - 1) % schedule.keys.size()];
  }
  input.fireHeld = now >= kPressInterval + kFireDelay && (now - kFireDelay) % kPressInterval < kHoldCycles;
  if (now < schedule.heldUntil) {
    if (schedule.heldKey != 0 && !input.keyHeld) {
      input.keyHeld = true;
      input.petscii = schedule.heldKey;
    }
    input.pins = schedule.heldPins;
  }
  return input;
}

uint64_t nextInputEvent(const InputSchedule& schedule, uint64_t now) {
  // Within each second after the first: key down, key up, fire down, fire up.
  constexpr uint64_t kKeyOffsets[] = {0, kHoldCycles};
  constexpr uint64_t kFireOffsets[] = {kFireDelay, kFireDelay + kHoldCycles};
  const uint64_t keySeconds = schedule.repeat ? UINT64_MAX : schedule.keys.size();
  uint64_t next = schedule.heldUntil > now ? schedule.heldUntil : kNoEvent;
  const uint64_t second = now / kPressInterval;
  for (uint64_t at = std::max<uint64_t>(second, 1); at <= second + 1; ++at) {
    const uint64_t start = at * kPressInterval;
    if (at <= keySeconds && !schedule.keys.empty()) {
      for (const uint64_t offset : kKeyOffsets) {
        if (start + offset > now) next = std::min(next, start + offset);
      }
    }
    for (const uint64_t offset : kFireOffsets) {
      if (start + offset > now) next = std::min(next, start + offset);
    }
  }
  return next;
}

KeyMatrix inputMatrix(const InputAt& input) {
  KeyMatrix matrix;
  if (!input.keyHeld) return matrix;
  if (const std::optional<TypedKey> key = keyForPetscii(input.petscii)) {
    holdKey(matrix, key->key);
    if (key->shifted) holdKey(matrix, kLeftShift);
  }
  return matrix;
}

uint8_t joystickPins(const InputAt& input) {
  return static_cast<uint8_t>((input.fireHeld ? 0xEF : 0xFF) & input.pins);
}

void scanKeyboard(uint8_t* ram, const InputSchedule& schedule, uint64_t& taken, uint64_t now) {
  const InputAt input = inputAt(schedule, now);
  for (; taken < input.presses; ++taken) {
    const uint8_t count = ram[kBufferCount];
    if (count >= ram[kBufferSize]) continue;
    ram[kBuffer + count] = schedule.keys[taken % schedule.keys.size()];
    ram[kBufferCount] = static_cast<uint8_t>(count + 1);
  }
  std::optional<TypedKey> held;
  if (input.keyHeld) held = keyForPetscii(input.petscii);
  ram[kKeyHeld] = held ? keyCode(held->key) : kNoKeyCode;
  ram[kLastKey] = ram[kKeyHeld];
  ram[kShiftFlags] = held && held->shifted ? 0x01 : 0x00;
  ram[kLastShift] = ram[kShiftFlags];
}

}  // namespace morva
