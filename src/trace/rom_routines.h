// The ROM routines of the C64 that MORVA knows by name, one row each: the
// address, the name, whether that name is the address's built-in label,
// and which routine the emulated machine carries out there (machine/
// holds what each does).  The built-in labels and the machine's ROM calls
// both read their names from here.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

namespace morva {

enum class RomRoutine : uint8_t {
  kThroughVector,  // a jump-table entry that goes on through its RAM vector
  kChrout, kChrin, kGetin, kScnkey, kPlot, kScreen, kSetlfs, kSetnam, kOpen, kClose, kChkin,
  kChkout, kClrchn, kClall, kReadst, kLoadEntry, kLoad, kSave, kRdtim, kSettim, kUdtim, kStop,
  kCint, kIoinit, kRamtas, kRestor, kVector, kSetmsg, kMemtop, kMembot, kIobase, kSettmo,
  kSerial,  // the serial bus calls: no drive answers
  kAcptr,
  kClearScreen, kHome, kPrintToScreen, kStrout,
  kTakeKey,      // $E5B4: the first key of the buffer, as GETIN takes it
  kColourLine,   // $EA24: $F3/$F4 to the colour RAM of the cursor's line
  kIrqEntry,        // $FF48: push A, X, Y; on through $0316 (BRK) or $0314
  kIrqHandler,      // $EA31: the jiffy clock, the keyboard scan, CIA 1 acknowledged
  kIrqAcknowledge,  // $EA7E: CIA 1 acknowledged, then as $EA81
  kIrqExit,         // $EA81, $FEBC: pull Y, X, A; RTI
  kNmiEntry,        // $FE43: SEI; on through $0318
  kNmiHandler,      // $FE47: CIA 2 acknowledged; RTI
  kBrkHandler,      // $FE66: BRK through the default vector ends the run
  kBasic,           // back in BASIC: the run ends, or waits while the program's handlers run (rom_calls.cpp)
  kSysReturn,       // $E147: SYS's return; a running BASIC program goes on after it
  kBasicRun,        // RUN: CLR, then the program from its start (or the line that follows)
  kBasicNewstt,     // NEWSTT: the statement after the text pointer
  kBasicGoto,       // GOTO the line whose number follows the text pointer
  kBasicRunClear,   // $A659: the text pointer to the start, then CLR
  kBasicClear,      // CLR
  kBasicTextStart,  // $A68E: the text pointer to the start
  kBasicLinkprg,    // LINKPRG: the lines' links set anew
};

// One routine: where it is, its name, and what the machine does there.
struct RomCall {
  uint16_t address;
  std::string_view name;  // MORVA's built-in label of the routine, or its own name for it
  bool builtinLabel;      // the name is the address's built-in label
  RomRoutine routine;
  uint16_t vector = 0;  // kThroughVector: the RAM vector
  uint8_t cycles = 20;  // what the call costs the clock, its return not counted
};

// The jump table's entries go through a RAM vector or straight to the
// routine; the routines' own addresses are here too, for programs that call
// them directly and for hooks that chain to the routine they replaced.  L:
// the name is the address's built-in label; O: MORVA's own name for the
// routine behind an entry.
inline constexpr auto kRomCalls = [] {
  using R = RomRoutine;
  constexpr bool L = true;
  constexpr bool O = false;
  return std::to_array<RomCall>({
      {0xA474, "bREADY", L, R::kBasic},
      {0xA480, "bMAIN", L, R::kBasic},
      {0xA483, "bMAIN", O, R::kBasic},
      {0xA533, "bLINKPRG", L, R::kBasicLinkprg},
      {0xA659, "bRUNCLR", O, R::kBasicRunClear},
      {0xA65E, "bCLEAR", L, R::kBasicClear},
      {0xA660, "bCLEAR", O, R::kBasicClear},  // CLR past its test for an argument
      {0xA68E, "bSTXPT", L, R::kBasicTextStart},
      {0xA7AE, "bNEWSTT", L, R::kBasicNewstt},
      {0xA871, "bRUN", L, R::kBasicRun},
      {0xA8A0, "bGOTO", L, R::kBasicGoto},
      {0xAB1E, "bSTROUT", L, R::kStrout},
      {0xE147, "bSYSRETURN", O, R::kSysReturn},
      {0xE37B, "bWARMSTART", O, R::kBasic},
      {0xE394, "bCOLDSTART", O, R::kBasic},
      {0xE500, "kIOBASE", O, R::kIobase},
      {0xE505, "kSCREEN", O, R::kScreen},
      {0xE50A, "kPLOT", O, R::kPlot},
      {0xE544, "kCLRSCR", O, R::kClearScreen},
      {0xE566, "kHOME", O, R::kHome},
      {0xE5B4, "kTAKEKEY", O, R::kTakeKey},
      {0xE716, "kPRTSCR", O, R::kPrintToScreen},
      {0xEA24, "kCOLOURLINE", O, R::kColourLine},
      {0xEA31, "kIRQHANDLER", O, R::kIrqHandler, 0, 100},
      {0xEA7E, "kIRQACK", O, R::kIrqAcknowledge, 0, 10},
      {0xEA81, "kIRQEXIT", O, R::kIrqExit, 0, 10},
      {0xEA87, "kSCNKEY", O, R::kScnkey},
      {0xED09, "kTALK", O, R::kSerial},
      {0xED0C, "kLISTEN", O, R::kSerial},
      {0xEDB9, "kSECOND", O, R::kSerial},
      {0xEDC7, "kTKSA", O, R::kSerial},
      {0xEDDD, "kCIOUT", O, R::kSerial},
      {0xEDEF, "kUNTLK", O, R::kSerial},
      {0xEDFE, "kUNLSN", O, R::kSerial},
      {0xEE13, "kACPTR", O, R::kAcptr},
      {0xF13E, "kGETIN", O, R::kGetin},
      {0xF157, "kCHRIN", O, R::kChrin},
      {0xF1CA, "kCHROUT", O, R::kChrout},
      {0xF20E, "kCHKIN", O, R::kChkin},
      {0xF250, "kCHKOUT", O, R::kChkout},
      {0xF291, "kCLOSE", O, R::kClose},
      {0xF32F, "kCLALL", O, R::kClall},
      {0xF333, "kCLRCHN", O, R::kClrchn},
      {0xF34A, "kOPEN", O, R::kOpen},
      {0xF4A5, "kLOAD", O, R::kLoad},
      {0xF5ED, "kSAVE", O, R::kSave},
      {0xF69B, "kUDTIM", O, R::kUdtim},
      {0xF6DD, "kRDTIM", O, R::kRdtim},
      {0xF6E4, "kSETTIM", O, R::kSettim},
      {0xF6ED, "kSTOP", O, R::kStop},
      {0xFCE2, "kRESET", O, R::kBasic},
      {0xFD15, "kRESTOR", O, R::kRestor},
      {0xFD1A, "kVECTOR", O, R::kVector},
      {0xFD50, "kRAMTAS", O, R::kRamtas},
      {0xFDA3, "kIOINIT", O, R::kIoinit},
      {0xFDF9, "kSETNAM", O, R::kSetnam},
      {0xFE00, "kSETLFS", O, R::kSetlfs},
      {0xFE07, "kREADST", O, R::kReadst},
      {0xFE18, "kSETMSF", O, R::kSetmsg},
      {0xFE21, "kSETTMO", O, R::kSettmo},
      {0xFE25, "kMEMTOP", O, R::kMemtop},
      {0xFE34, "kMEMBOT", O, R::kMembot},
      {0xFE43, "kNMIENTRY", O, R::kNmiEntry, 0, 7},
      {0xFE47, "kNMIHANDLER", O, R::kNmiHandler, 0, 40},
      {0xFE66, "kBRKHANDLER", O, R::kBrkHandler},
      {0xFEBC, "kNMIEXIT", O, R::kIrqExit, 0, 10},
      {0xFF48, "kIRQENTRY", O, R::kIrqEntry, 0, 29},
      {0xFF5B, "kCINT", O, R::kCint},
      {0xFF81, "kCINT", L, R::kCint},
      {0xFF84, "kIOINIT", L, R::kIoinit},
      {0xFF87, "kRAMTAS", L, R::kRamtas},
      {0xFF8A, "kRESTOR", L, R::kRestor},
      {0xFF8D, "kVECTOR", L, R::kVector},
      {0xFF90, "kSETMSF", L, R::kSetmsg},
      {0xFF93, "kSECOND", L, R::kSerial},
      {0xFF96, "kTKSA", L, R::kSerial},
      {0xFF99, "kMEMTOP", L, R::kMemtop},
      {0xFF9C, "kMEMBOT", L, R::kMembot},
      {0xFF9F, "kSCNKEY", L, R::kScnkey},
      {0xFFA2, "kSETTMO", L, R::kSettmo},
      {0xFFA5, "kACPTR", L, R::kAcptr},
      {0xFFA8, "kCIOUT", L, R::kSerial},
      {0xFFAB, "kUNTLK", L, R::kSerial},
      {0xFFAE, "kUNLSN", L, R::kSerial},
      {0xFFB1, "kLISTEN", L, R::kSerial},
      {0xFFB4, "kTALK", L, R::kSerial},
      {0xFFB7, "kREADST", L, R::kReadst},
      {0xFFBA, "kSETLFS", L, R::kSetlfs},
      {0xFFBD, "kSETNAM", L, R::kSetnam},
      {0xFFC0, "kOPEN", L, R::kThroughVector, 0x031A, 5},
      {0xFFC3, "kCLOSE", L, R::kThroughVector, 0x031C, 5},
      {0xFFC6, "kCHKIN", L, R::kThroughVector, 0x031E, 5},
      {0xFFC9, "kCHKOUT", L, R::kThroughVector, 0x0320, 5},
      {0xFFCC, "kCLRCHN", L, R::kThroughVector, 0x0322, 5},
      {0xFFCF, "kCHRIN", L, R::kThroughVector, 0x0324, 5},
      {0xFFD2, "kCHROUT", L, R::kThroughVector, 0x0326, 5},
      {0xFFD5, "kLOAD", L, R::kLoadEntry, 0x0330, 11},
      {0xFFD8, "kSAVE", L, R::kThroughVector, 0x0332, 5},
      {0xFFDB, "kSETTIM", L, R::kSettim},
      {0xFFDE, "kRDTIM", L, R::kRdtim},
      {0xFFE1, "kSTOP", L, R::kThroughVector, 0x0328, 5},
      {0xFFE4, "kGETIN", L, R::kThroughVector, 0x032A, 5},
      {0xFFE7, "kCLALL", L, R::kThroughVector, 0x032C, 5},
      {0xFFEA, "kUDTIM", L, R::kUdtim},
      {0xFFED, "kSCREEN", L, R::kScreen},
      {0xFFF0, "kPLOT", L, R::kPlot},
      {0xFFF3, "kIOBASE", L, R::kIobase},
  });
}();

static_assert(std::is_sorted(std::begin(kRomCalls), std::end(kRomCalls),
                             [](const RomCall& a, const RomCall& b) { return a.address < b.address; }));

// The table, in address order.
constexpr std::span<const RomCall> romCalls() { return kRomCalls; }

// The table's entry for an address, or -1.
int findRomCall(uint16_t address);

}  // namespace morva
