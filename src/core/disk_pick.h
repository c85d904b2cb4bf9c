// Choosing the program file in a disk or tape image: the list of its files
// and the question for a number.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/d64.h"

namespace morva {

// The list in code page 437: "  Disk "NAME" ID" (a tape: "  Tape "NAME""),
// then one row per entry, "  N  "FILE NAME"  PRG  B blocks" (a tape's file:
// "$0801-$1FFF", the addresses it loads to), numbered from 1, the numbers and
// the quoted names padded so that the columns line up; an entry's note at
// the end of its row.
std::vector<std::string> diskListRows(const DiskImage& disk);

// Why `answer` does not choose a PRG file of the disk, or empty (and then
// `index` is the entry it chooses).
std::string diskAnswerProblem(const DiskImage& disk, const std::string& answer, int& index);

// Writes the list and asks "File number: " until the answer is the number of
// a PRG file, each refusal written on its own row.  The entry's index, or -1
// for an empty answer or Esc.
int askDiskFile(Console& con, const DiskImage& disk);

// The number an answer at "File number: " gives: its digits (at most six),
// else 0, which no list holds.
int listNumber(const std::string& answer);

// Writes the rows of a list and asks "File number: " until `problem` finds
// nothing wrong with the answer (it gives the refusal, written on its own
// row, or empty and the index chosen); -1 for an empty answer or Esc.
int askListNumber(Console& con, const std::vector<std::string>& rows,
                  const std::function<std::string(const std::string& answer, int& index)>& problem);

}  // namespace morva
