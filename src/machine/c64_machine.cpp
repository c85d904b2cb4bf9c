#include "machine/c64_machine.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "machine/c64_ram.h"
#include "machine/pal.h"
#include "machine/rom_calls.h"
#include "machine/screen.h"

namespace morva {

namespace {

// RAM as the KERNAL and BASIC leave it after switching on, a LOAD and SYS
// typed in direct mode (the program's own pointers and the screen's line
// table are set apart).
struct StartBytes {
  uint16_t address;
  std::initializer_list<uint8_t> bytes;
};

const StartBytes kStartRam[] = {
    {0x0000, {0x2F, 0x37}},                  // the processor port
    {0x0003, {0xAA, 0xB1, 0x91, 0xB3}},      // float to integer and back
    {0x0016, {0x19, 0x16}},                  // the temporary string stack
    {0x0033, {0x00, 0xA0, 0x00, 0xA0, 0x00, 0xA0}},  // strings from the top of BASIC's memory
    {0x0039, {0xFF, 0xFF}},                  // direct mode: no line number
    // CHRGET, which BASIC copies to the zero page
    {0x0073, {0xE6, 0x7A, 0xD0, 0x02, 0xE6, 0x7B, 0xAD, 0x00, 0x02, 0xC9, 0x3A, 0xB0,
              0x0A, 0xC9, 0x20, 0xF0, 0xEF, 0x38, 0xE9, 0x30, 0x38, 0xE9, 0xD0, 0x60}},
    {0x008B, {0x80, 0x4F, 0xC7, 0x52, 0x58}},  // RND's seed
    {0x0091, {0xFF}},                        // no STOP key
    {0x009A, {0x03}},                        // output to the screen
    {0x009D, {0x80}},                        // direct mode messages
    {0x00B2, {0x3C, 0x03}},                  // the tape buffer
    {0x00BA, {0x08}},                        // the last device: the drive the program came from
    {0x00C5, {0x40}},                        // no key held
    {0x00CB, {0x40}},
    {0x00CC, {0x01, 0x14, 0x20}},            // the cursor off while a program runs
    {0x00D1, {0x00, 0x04}},                  // the cursor's line
    {0x00D5, {0x27}},
    {0x00F3, {0x00, 0xD8}},                  // its colour RAM
    {0x00F5, {0x81, 0xEB}},                  // the keyboard's decode table
    {0x0281, {0x00, 0x08, 0x00, 0xA0, 0x00, 0x0E, 0x0E, 0x04, 0x0A, 0x00, 0x04, 0x00}},
    {0x028F, {0x48, 0xEB}},                  // the keyboard table's setup
    {0x02A6, {0x01}},                        // a PAL machine
    // BASIC's vectors, the USR jump, the KERNAL's vectors
    {0x0300, {0x8B, 0xE3, 0x83, 0xA4, 0x7C, 0xA5, 0x1A, 0xA7, 0xE4, 0xA7, 0x86, 0xAE}},
    {0x0310, {0x4C, 0x48, 0xB2}},
};

constexpr uint16_t kScreen = 0x0400;
constexpr uint16_t kLineLinks = 0x00D9;
constexpr uint16_t kInputBuffer = 0x0200;
constexpr uint8_t kSysToken = 0x9E;

// The cycles of one turn of the loop from `target` to the branch at `at`,
// or 0 when it is not a loop that waits: every instruction of it a waiting
// step of the instruction table, reading RAM only (no chip, whose registers change by
// themselves), in RAM itself.
uint64_t waitingLoopPeriod(C64Bus& bus, uint16_t target, uint16_t at) {
  uint64_t period = 0;
  uint16_t p = target;
  while (p < at) {
    if (!C64Bus::isRam(bus.readKind[p >> 8], p)) return 0;
    const InstructionRow& row = instructionOf(bus.fetch(p));
    if (!row.waitingStep) return 0;
    if (row.mode == Mode::kZeroPage || row.mode == Mode::kAbsolute) {
      const uint16_t low = bus.fetch(static_cast<uint16_t>(p + 1));
      const uint16_t operand =
          row.mode == Mode::kZeroPage ? low : static_cast<uint16_t>(low | (bus.fetch(static_cast<uint16_t>(p + 2)) << 8));
      if (!C64Bus::isRam(bus.readKind[operand >> 8], operand)) return 0;
    }
    period += row.cycles;
    p = static_cast<uint16_t>(p + row.length);
  }
  if (p != at || !C64Bus::isRam(bus.readKind[at >> 8], at)) return 0;
  const InstructionRow& branch = instructionOf(bus.fetch(at));
  const bool crosses = ((at + 2) ^ target) & 0xFF00;
  return period + branch.cycles + 1 + (crosses ? 1 : 0);
}

void connectBus(C64Machine& m) {
  m.bus.ram = m.ram;
  m.bus.seen = m.seen;
  m.bus.nextEvent = &m.nextEvent;
  m.bus.input = &m.input;
}

// RAM, the processor port and the chips as the KERNAL's reset leaves them
// set up (and BASIC's cold start its part of the zero page).
void setUpAsKernal(C64Machine& m) {
  uint8_t* ram = m.ram;
  for (const StartBytes& s : kStartRam) std::copy(s.bytes.begin(), s.bytes.end(), ram + s.address);
  for (unsigned k = 0; k < 16; ++k) setRamWord(ram, static_cast<uint16_t>(0x0314 + 2 * k), kKernalVectors[k]);
  for (unsigned row = 0; row < kScreenRows; ++row) ram[kLineLinks + row] = static_cast<uint8_t>(0x80 | ((kScreen + row * 40) >> 8));
  std::fill(ram + kScreen, ram + kScreen + kScreenColumns * kScreenRows, 0x20);
  m.bus.colour.fill(0x0E);
  connectBus(m);
  m.bus.portDirection = ram[0];
  m.bus.portData = ram[1];
  m.bus.vic = kernalVic();
  m.bus.cia1 = kernalCia1();
  m.bus.cia2 = kernalCia2();
}

void switchOnWithCartridge(C64Machine& m, const Cartridge& cart, uint16_t entry) {
  constexpr uint8_t kMarkFirstByte = 0xC3;  // what the KERNAL's compare of "CBM80" leaves in A
  m.cpu = Cpu{};
  m.cartridge = plugCartridge(cart);
  StartVectors vectors;
  if (cbm80Vectors(m.cartridge.roml[0], vectors) && vectors.kernalForm) {
    // Straight from the reset: the port all inputs, nothing set up.
    connectBus(m);
    m.bus.portDirection = 0;
    m.bus.portData = 0;
    m.cpu.a = kMarkFirstByte;
    m.cpu.p = static_cast<uint8_t>(kFlagU | kFlagI | kFlagZ | kFlagC);
  } else {
    // Through BASIC's cold start, with the C64 set up and interrupts on.
    setUpAsKernal(m);
    m.cpu.p = kFlagU;
  }
  m.bus.cartridge = &m.cartridge;
  bankMemory(m.bus);
  m.cpu.s = 0xFF;
  m.cpu.pc = entry;
  m.rom.callCounts.assign(romCalls().size(), 0);
}

}  // namespace

void startC64(C64Machine& m, const RunProgram& program, uint16_t entry) {
  if (program.cartridge != nullptr && cartridgeRunProblem(*program.cartridge).empty()) {
    return switchOnWithCartridge(m, *program.cartridge, entry);
  }
  uint8_t* ram = m.ram;
  setUpAsKernal(m);

  // SYS and its address as typed, tokenised in the input buffer; BASIC's
  // text pointer after the address.
  const std::string digits = std::to_string(entry);
  ram[kInputBuffer] = kSysToken;
  std::copy(digits.begin(), digits.end(), ram + kInputBuffer + 1);
  setRamWord(ram, kTextPointer, static_cast<uint16_t>(kInputBuffer + 1 + digits.size()));

  // The program, and BASIC's pointers to its end.
  for (int32_t a = program.start; a <= program.end; ++a) ram[a & 0xFFFF] = program.memory[a & 0xFFFF];
  const auto end = static_cast<uint16_t>(program.end + 1);
  setRamWord(ram, kProgramStart, 0x0801);
  for (const uint16_t pointer : {kVariables, kArrays, kArraysEnd, kLoadEnd}) setRamWord(ram, pointer, end);
  setRamWord(ram, 0xC1, static_cast<uint16_t>(program.start));
  bankMemory(m.bus);
  m.rom.diskImage = program.diskImage;
  m.rom.tapePosition = static_cast<size_t>(program.imageEntry + 1);

  // SYS leaves its return address on the stack and A, X, Y and the status
  // from $030C-$030F: all zero, so interrupts are on.
  m.cpu = Cpu{};
  m.cpu.p = kFlagU;
  m.cpu.s = kStackAtSys;
  ram[0x100 | m.cpu.s--] = static_cast<uint8_t>(kSysReturn >> 8);
  ram[0x100 | m.cpu.s--] = static_cast<uint8_t>(kSysReturn);
  m.cpu.pc = entry;
  m.rom.callCounts.assign(romCalls().size(), 0);
}

bool C64Machine::event() {
  const uint64_t now = bus.clock;
  if (now >= budget) {
    stop(StopReason::kBudgetSpent, cpu.pc);
    return true;
  }
  if (StopReason reason{}; now >= check.next && check.stops(now, reason)) {
    stop(reason, cpu.pc);
    return true;
  }
  // Idle means BASIC waiting with the KERNAL's vectors in place: while the
  // program's handlers are in, or its code runs, the second starts anew.
  if (rom.idling && (cpu.pc != rom.basicAddress || ownInterruptHandlers(*this))) rom.idleEnd = std::max(rom.idleEnd, now + kCyclesPerSecond);
  if (rom.idling && now >= rom.idleEnd) {
    stop(StopReason::kReturnedToBasic, rom.basicAddress);
    return true;
  }
  catchUpVic(bus.vic, now);
  // The chips up to the last cycle that has happened: the instruction's last.
  const uint64_t last = now == 0 ? 0 : now - 1;
  catchUpCia(bus.cia1, last);
  catchUpCia(bus.cia2, last);
  // NMI is taken when the line goes low; IRQ for as long as it is low and
  // the mask the processor polled lets it in.  After CLI, SEI and PLP the
  // poll saw the mask before them; a change lets an IRQ in (or keeps it
  // out) one instruction later.
  const uint8_t polledMask = oldMaskPolled ? cpu.maskBefore : static_cast<uint8_t>(cpu.p & kFlagI);
  const bool lookAgain = oldMaskPolled && polledMask != (cpu.p & kFlagI);
  oldMaskPolled = false;
  // The processor polls before an instruction's last cycle (a taken branch
  // that stays in its page a cycle earlier): a line pulled after the poll
  // is seen only after the next instruction.  The fall of NMI is latched,
  // and taken even when the line is let go meanwhile.
  noteNmiFall();
  const uint64_t pollEnd = cpu.shortBranchEnd == now ? now - 1 : now;
  const auto polled = [&](uint64_t since) { return since + 1 < pollEnd; };
  bool late = false;
  if (nmiSequence(cpu.brkEnd == now)) {
    // An NMI during BRK's pushes: BRK goes on through the NMI vector.
    cpu.pc = cpu_detail::readVector(bus, kNmiVector);
  } else if (cpu.brkEnd == now && nmiFell) {
    late = true;  // fell too late in BRK: after the handler's first instruction
  } else if (nmiFell && polled(nmiFellAt)) {
    nmiFell = false;
    interrupt(cpu, bus, kNmiVector);
  } else if (polledMask == 0 && (vicIrq(bus.vic) || (ciaInterrupt(bus.cia1) && polled(bus.cia1.lineSince)))) {
    interrupt(cpu, bus, kIrqVector);
    // CIA 2 through the sequence's cycles: an NMI that falls while it
    // pushes takes over its vector (the IRQ, still pulled, comes after the
    // NMI handler's RTI); one that falls later waits for the IRQ handler's
    // first instruction.
    catchUpCia(bus.cia2, bus.clock - 1);
    noteNmiFall();
    if (nmiSequence(true)) {
      cpu.pc = cpu_detail::readVector(bus, kNmiVector);
    } else if (nmiFell) {
      late = true;
    }
  } else if (nmiFell || (polledMask == 0 && ciaInterrupt(bus.cia1))) {
    late = true;
  }
  nextEvent = std::min({budget, check.next, rom.idling ? rom.idleEnd : kNoEvent, vicNextEvent(bus.vic), ciaNextEvent(bus.cia1),
                        ciaNextEvent(bus.cia2), nextInputEvent(input, now)});
  if (lookAgain || late) nextEvent = std::min(nextEvent, bus.clock + 1);  // after the next instruction
  return false;
}

bool C64Machine::nmiSequence(bool sequenceEnded) {
  // The sequence's seven cycles end at the clock.  A fall not yet taken
  // (one after the last instruction's poll, or in the sequence) before its
  // fourth cycle turns it into the NMI's; a later one is seen after the
  // handler's first instruction.
  constexpr uint64_t kTooLateCycles = 3;
  if (!sequenceEnded || !nmiFell || nmiFellAt + kTooLateCycles >= bus.clock) return false;
  nmiFell = false;
  return true;
}

void C64Machine::noteNmiFall() {
  if (bus.cia2.pulls == nmiPulls) return;  // pulled since the last look, perhaps let go again
  nmiPulls = bus.cia2.pulls;
  nmiFell = true;
  nmiFellAt = bus.cia2.lineSince;
}

bool C64Machine::romCall() { return carryOutRomCall(*this); }

bool C64Machine::interruptCanCome() const {
  const bool irq = vicIrq(bus.vic) || ciaInterrupt(bus.cia1) || vicNextEvent(bus.vic) != kNoEvent ||
                   ciaNextEvent(bus.cia1) != kNoEvent;
  return (irq && !(cpu.p & kFlagI)) || ciaNextEvent(bus.cia2) != kNoEvent;
}

void C64Machine::waitForEvent(uint64_t period) {
  const uint64_t now = bus.clock;
  if (nextEvent <= now) return;
  bus.clock = now + (nextEvent - now + period - 1) / period * period;
}

// A short loop taken twice in a row at the same branch has run whole from
// its target: when it only reads RAM, nothing but an interrupt can end it,
// so the clock runs on to the next event in whole turns, as for a loop on
// itself.  A loop found not to wait is not looked at again.
void C64Machine::loopBack(uint16_t at) {
  if (at == notWaiting) return;
  if (at != loopSeen) {
    loopSeen = at;
    return;
  }
  const uint64_t period = waitingLoopPeriod(bus, cpu.pc, at);
  if (period == 0 || !interruptCanCome()) {
    notWaiting = at;
    return;
  }
  waitForEvent(period);
}

bool C64Machine::selfLoop(uint16_t pc) {
  if (!interruptCanCome()) {
    stop(StopReason::kLoopsOnItself, pc);
    return true;
  }
  // A main loop: the clock runs on to the next event in whole turns of it.
  const InstructionRow& row = instructionOf(bus.fetch(pc));
  const bool branch = row.crossing == PageCrossing::kBranch;
  const bool crosses = ((pc + 2) ^ pc) & 0xFF00;
  waitForEvent(row.cycles + (branch ? 1 + (crosses ? 1 : 0) : 0));
  return false;
}

}  // namespace morva
