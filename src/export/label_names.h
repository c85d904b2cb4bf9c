// Label names as an assembler takes them.
//
// The rules, the same for every dialect but for the three columns that the
// Dialect table gives (reservedNames, namesIgnoreCase, underscoreFirst):
//
//   | the stored name (trailing blanks removed)          | becomes              |
//   |----------------------------------------------------|----------------------|
//   | a letter, then letters, digits and "_"             | itself               |
//   | "_" first, then the same, where the dialect takes  | itself               |
//   |   it (underscoreFirst: ACME, ca65)                 |                      |
//   | empty, or blanks, other signs or bytes outside     | "l_" + four hex      |
//   |   printable ASCII, or a digit first, or "_" first  |   digits of its      |
//   |   in 64tass (a local label there)                  |   address            |
//   | a reserved name of the dialect (any case)          |                      |
//   | the same as a name already taken (by a label at a  | (+ "_2", "_3" ... if |
//   |   lower address, or any case in 64tass)            |   that is taken too) |
//
// Names that can stay are taken first, in address order, so a renamed
// label never takes the name of one that kept its own.
#pragma once

#include <string>
#include <vector>

#include "core/program.h"
#include "export/dialect.h"

namespace morva {

struct ExportName {
  std::string name;      // as the source writes it
  std::string original;  // the stored name, trailing blanks removed
  bool renamed = false;  // name differs from original
  bool builtin = false;  // one of the C64's built-in names, untouched
};

// One entry per label record 0 to count - 1, in the table's order.
std::vector<ExportName> exportNames(const LabelTable& labels, const Dialect& dialect);

// True when the dialect takes the name as it stands (case and reserved
// names included, collisions not).
bool validName(const std::string& name, const Dialect& dialect);

}  // namespace morva
