// BASIC carrying on: the interpreter's entry points that packers and
// loaders use to start the program they put in memory (RUN, NEWSTT, CLR,
// LINKPRG, GOTO), and a small interpreter that follows the program's lines
// to their SYS.  It keeps BASIC's own state where BASIC keeps it: the text
// pointer at $7A/$7B (the last byte read), the line number at $39/$3A
// ($FFxx in direct mode), the program's start at $2B/$2C.
//
// Statements: SYS (an expression: numbers, PEEK, + - * /, brackets) calls
// the address as BASIC does, and when the code returns BASIC goes on after
// it; POKE writes; GOTO and RUN with a line number go there; REM and DATA
// are passed over; END, STOP, NEW and the program's end return to BASIC's
// READY.  Any other statement is skipped up to the next colon outside
// quotation marks, with a note in the run's record: BASIC does not
// evaluate what a launcher does not need.  An error (a SYS or POKE whose
// expression cannot be read, a GOTO to a line that is not there) ends the
// program as BASIC does, with a note.
#pragma once

#include <cstdint>

namespace morva {

struct C64Machine;

// What one turn of the interpreter came to.
enum class BasicOutcome : uint8_t {
  kSys,     // the processor goes on at the SYS address, BASIC's return on the stack
  kReady,   // the program ended: BASIC waits in READY
  kGoesOn,  // the turn's statements are done and more follow (a loop in BASIC)
};

// Statements one turn carries out at most (it ends early at the machine's
// next event), and what each costs the clock.
constexpr unsigned kBasicStatementsPerTurn = 64;
constexpr uint64_t kBasicStatementCycles = 1000;

// NEWSTT: the statements from the text pointer on.
BasicOutcome runBasicStatements(C64Machine& m);

// $A68E: the text pointer to the byte before the program's start.
void resetTextPointer(C64Machine& m);
// CLR: no variables, arrays or strings; DATA read from the start.
void clearVariables(C64Machine& m);
// LINKPRG: each line's link set anew from where its text ends; $22/$23 at
// the program's final empty link.
void relinkLines(C64Machine& m);
// GOTO: the line whose number starts at the text pointer (as BASIC's
// statements find their first character there); false (with a note) when
// there is none.
bool gotoLine(C64Machine& m);

}  // namespace morva
