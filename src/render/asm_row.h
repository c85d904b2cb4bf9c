// The listing row of one 6510 instruction (class "Asm").
#pragma once

#include <cstdint>

#include "core/program.h"
#include "render/row.h"

namespace morva {

// An operand value: the label's name in colour 10, else four hex digits in
// colour 2 (also for a zero-page operand).
void operandAddress(const Program& program, SpanText& text, int32_t value);

// " (hhhh)" in colour 7 after an operand whose label is not the "L" + hex4
// name of a branch target; nothing without a label.
void addressNote(const Program& program, SpanText& text, int32_t value);

// " 'c'" with the character in colour 14 for 32 <= b <= 127, else nothing.
void quotedChar(SpanText& text, int b);

// The address after the instruction's row at `address`, and whether the
// flow of control breaks after it (rts, rti, jmp): what asmRow gives,
// without its text.
int32_t asmRowEnd(const Program& program, int32_t address, bool& flowBreak);

// The row of the instruction at `address`: its text, the address after it
// and the flow break after rts, rti and jmp.
void asmRow(const Program& program, int32_t address, Row& row);

}  // namespace morva
