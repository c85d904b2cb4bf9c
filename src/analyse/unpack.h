// Unpacking: a packed program is a small unpacker and compressed bytes;
// run, it writes the real program into memory and starts it.  A run
// watched by an UnpackWatcher finds that program without knowing the
// packer:
//   - a written region is an unbroken run of addresses that the run wrote
//     since the last stage began (or since it started);
//   - execution entering a written region of at least kLeastUnpackedBytes
//     from outside it begins a stage: its entry is the address entered, its
//     bytes the region's memory at that moment, and what was written before
//     is forgotten, so that the next stage is told by its own writes;
//   - the unpacked program is the last stage the run began (a program
//     packed twice ends in the innermost one).
// Smaller written regions (an unpacker copied to the stack page, zero page
// or high memory, a patched jump) are entered without beginning a stage.
// Where the rule meets a program that goes on writing and entering code:
//   - bytes written into or beside a stage after its entry are the
//     program's own work: the stage keeps the range and the bytes it had
//     when it was entered;
//   - when execution comes back to the code of an earlier stage (code
//     that was not written since, inside that stage and outside the later
//     ones), the later stages were routines the program made for itself
//     (code generated and called, a block copied and run): the earlier
//     stage is the unpacked program, and from then on the program counts as
//     settled, no further stage begins;
//   - a program that never settles ends with the last stage begun when
//     the run stops (the budget spent, or any other stop).
// The watcher keeps what it needs and no more, however long the run: the
// newest stage, the earlier ones execution could still come back to (a
// stage whose every address lies in later ones is forgotten; of more than
// kMostStagesKept, the oldest), and the written flags it took away.
//
// A stage that cannot be a program is never the unpacked one: a range in
// the zero page or the stack ($0000-$01FF), or an entry whose first
// instructions are no code (an undocumented opcode or a BRK before they
// jump, return or leave the stage).  Such a run is an unpacker gone wild,
// writing over memory and running what it wrote, and unpacks nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/run.h"

namespace morva {

// A written region shorter than this is a routine moved out of the way,
// not a program.
constexpr uint32_t kLeastUnpackedBytes = 256;

// The stages a watcher keeps at most, the newest among them.
constexpr size_t kMostStagesKept = 16;

// A program a run unpacked.
struct UnpackedProgram {
  uint16_t entry = 0;  // where execution entered it
  uint16_t first = 0;  // its range, both ends included
  uint16_t last = 0;
  std::vector<uint8_t> bytes;  // the range's memory at the moment of entry
  uint64_t cycles = 0;         // the run's clock at that moment
  // The run ended on its budget (or its time limit, or was stopped) with a
  // written region the size of a stage not yet entered: the program may have
  // been unpacking further.  `cutBy` says which of them ended it.
  bool mayUnpackFurther = false;
  StopReason cutBy = StopReason::kBudgetSpent;
};

// Watches a run's instruction starts for the stages above.  At each stage
// it takes the written flags (and the executed flags beside them) out of
// the record; restoreWritten gives them back when the run is over, with
// every address executed after a write marked so, as an unwatched run
// would have it.
struct UnpackWatcher final : RegionWatcher {
  std::vector<UnpackedProgram> stages;  // begun and kept, first to last
  bool settled = false;                 // execution came back to an earlier stage
  std::vector<uint8_t> cleared;         // the flags taken away, by address
  std::vector<uint8_t> pagesCleared;    // 1 for each page of 256 addresses with flags in `cleared`

  bool enter(uint16_t pc, const WatchView& machine) override;
  void forgetWrites(uint8_t* seen);
  void keepOnlyWhatCounts();
  void watchUnwrittenCode(uint16_t pc);
  void restoreWritten(std::vector<uint8_t>& seen) const;
  // True when the program wrote, since the last stage began, a region it
  // could begin a stage with (before restoreWritten).
  bool writingAStage(const uint8_t* seen) const;
  // The unpacked program: the last stage, if any began.
  const UnpackedProgram* unpacked() const { return stages.empty() ? nullptr : &stages.back(); }
};

// A run watched for unpacking, its record whole (written flags included).
struct UnpackRun {
  RunRecord record;
  std::optional<UnpackedProgram> unpacked;
  std::optional<uint16_t> wildAt;  // the entry of the last stage, when it cannot be a program
};

// The last address of the stack page: no stage reaching down to it is a program.
constexpr uint16_t kLastStackAddress = 0x01FF;

// The instructions from a stage's entry that must be code.
constexpr int kEntryInstructions = 8;

// True when the stage can be the unpacked program (see above).
bool stageCanBeProgram(const UnpackedProgram& stage);

UnpackRun runUnpacking(const RunProgram& program, uint16_t entry, const RunOptions& options);

// "unpacked: entry $080D, $0801-$097F (383 bytes) after 412345 cycles", and
// when it may unpack further " (the run ended on its budget; the program
// may unpack further)"
std::string unpackedLine(const UnpackedProgram& program);

// "not unpacked: 20000000 cycles, stopped at $1234: budget spent"
std::string notUnpackedLine(const RunRecord& record);
// That line, or "not unpacked: the unpacker went wild at $XXXX".
std::string notUnpackedLine(const UnpackRun& run);

// The unpacked program as a program file: its first address (low, high),
// then its bytes.
std::string unpackedFileBytes(const UnpackedProgram& program);

// "NAME-unpacked.prg" for the program file NAME.prg (or NAME).
std::string unpackedFileName(const std::string& programStem);

}  // namespace morva
