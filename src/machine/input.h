// The run's input: a run cannot ask anyone, and a program that waits for a
// key or the fire button has to move on.  Once a second of C64 time the
// next key of the schedule goes down and is held for a frame; half a
// second after each key, fire goes down on both joysticks for a frame (so
// that a program scanning the keyboard never sees the two at once, as
// joystick 1 shares port B with the keyboard's rows).  Cycles count from
// the run's start.
//
// The KERNAL's keyboard scan (scanKeyboard) puts every key pressed since
// the last scan into the keyboard buffer, even one already let go; the
// matrix shows the key while it is held, for programs that read it
// themselves.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/keyboard.h"
#include "machine/pal.h"

namespace morva {

constexpr uint64_t kPressInterval = kCyclesPerSecond;   // the first key at one second
constexpr uint64_t kHoldCycles = kCyclesPerFrame;       // how long a key or fire is held
constexpr uint64_t kFireDelay = kCyclesPerSecond / 2;   // fire after each key

struct InputSchedule {
  std::vector<uint8_t> keys;  // PETSCII, in the order they are pressed
  bool repeat = false;        // start again after the last
  // Held from the run's start until heldUntil (a start the analysis
  // tries): a key (PETSCII, 0 none) and joystick pins pulled low on both
  // ports (bits 0-3 up, down, left, right, bit 4 fire).
  uint8_t heldKey = 0;
  uint8_t heldPins = 0xFF;
  uint64_t heldUntil = 0;
};

// Return, Space, Y, N, 1, then A to Z, and again from Return.
InputSchedule defaultInput();

// The text typed once, as PETSCII: lower-case ASCII letters are the C64's
// unshifted letters ($41-$5A, upper case on its start-up screen),
// upper-case ones the shifted letters ($C1-$DA); digits, space and
// punctuation keep their codes, '\' types the pound sign, '^' the up arrow
// and '_' the left arrow (the PETSCII codes of those places); a newline or
// carriage return is RETURN.  Other characters ({|}~`, control codes,
// bytes above 127) have no key and are left out.
InputSchedule typedInput(std::string_view text);

// The place of the first character of text that has no key (and that
// typedInput would leave out), or std::string_view::npos.
size_t firstKeyless(std::string_view text);

struct InputAt {
  uint64_t presses = 0;   // keys pressed by now, held or let go
  bool keyHeld = false;   // the last of them is still down
  uint8_t petscii = 0;    // its code when held
  bool fireHeld = false;  // fire is down on both joysticks
  uint8_t pins = 0xFF;    // the joysticks' pins held from the start
};

InputAt inputAt(const InputSchedule& schedule, uint64_t now);

// The first cycle after now at which a key or fire goes down or up, or
// kNoEvent.
uint64_t nextInputEvent(const InputSchedule& schedule, uint64_t now);

// The keys the matrix shows: the held key, with the left shift if its
// code needs it.
KeyMatrix inputMatrix(const InputAt& input);

// The levels a joystick puts on its port: fire (bit 4) low while held, and
// the pins held from the start.
uint8_t joystickPins(const InputAt& input);

// What the KERNAL's keyboard scan does with the input at cycle now: every
// key pressed since the last scan (`taken` counts the keys already taken)
// is put into the keyboard buffer at $0277 (count at $C6) while the count
// is below $0289, as the KERNAL does, and lost when it is full; $CB shows
// the key code held now ($40 none), $C5 the same after the scan, $028D
// bit 0 the shift held with it.
void scanKeyboard(uint8_t* ram, const InputSchedule& schedule, uint64_t& taken, uint64_t now);

}  // namespace morva
