// The clock of a PAL C64, in cycles of its 985,248 Hz processor clock, and
// the value the chips give for an event that will not come.
#pragma once

#include <cstdint>

namespace morva {

constexpr uint64_t kCyclesPerLine = 63;
constexpr uint64_t kLinesPerFrame = 312;
constexpr uint64_t kCyclesPerFrame = kCyclesPerLine * kLinesPerFrame;  // 19,656
constexpr uint64_t kCyclesPerSecond = 985248;

// The next event of a chip that has none to come.
constexpr uint64_t kNoEvent = UINT64_MAX;

}  // namespace morva
