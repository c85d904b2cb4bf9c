// The listing row of one 6510 instruction (class "Asm").
#pragma once

#include <cstdint>

#include "core/workspace.h"
#include "render/page.h"

namespace morva {

// An operand value: the label's name in colour 10, else four hex digits in
// colour 2 (also for a zero-page operand); colour 7 afterwards.
void operandAddress(Workspace& ws, int32_t value);

// " (hhhh)" in colour 7 after an operand whose label is not the "L" + hex4
// name of a branch target; nothing without a label.
void addressNote(Workspace& ws, int32_t value);

// " 'c'" with the character in colour 14 for 32 <= b <= 127, else nothing.
void quotedChar(Workspace& ws, int b);

// The address after the instruction's row at `address`, and whether the
// flow of control breaks after it (rts, rti, jmp): what drawAsmRow
// returns and sets, without drawing.
int32_t asmRowEnd(const Program& program, int32_t address, bool& flowBreak);

// Writes the instruction at `address` from the cursor on, without ending
// the row, and returns the address after it.  Sets state.flowBreak after
// rts, rti and jmp.
int32_t writeInstruction(Workspace& ws, PageState& state, int32_t address);

// The listing row: the instruction, the comment of its address if any, the
// end of the row.  Returns the address after the instruction.
int32_t drawAsmRow(Workspace& ws, PageState& state, int32_t address);

}  // namespace morva
