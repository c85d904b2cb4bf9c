// What differs between the assemblers MORVA writes source for, as data.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morva {

struct Dialect {
  std::string_view name;       // as --format names it: "64tass", "acme", "ca65"
  std::string_view extension;  // of the source file, without the dot
  std::string_view package;    // the Debian package that holds the assembler (and linker)
  // The command that assembles FILE into OUT, with and without the load
  // address: words apart by blanks, steps apart by "&&" as in a shell;
  // OBJECT stands for FILE with ".o" for its extension.
  std::string_view command;
  std::string_view headerlessCommand;
  std::string_view origin;         // before the address: "* = " or ".org "
  std::string_view headerWord;     // writes the load address itself ("" when the
                                   // assembler's output format adds it)
  std::string_view preamble;       // lines the source needs before the code
  std::string_view byteDirective;  // 8-bit data
  std::string_view wordDirective;  // 16-bit little-endian data
  std::string_view textDirective;  // a quoted string, taken byte for byte
  std::string_view labelSuffix;    // after a line label's name
  std::string_view moduloOperator;  // the remainder of a division, blanks around it
  // Code that runs elsewhere: the line before it opens a program counter of
  // its own (regionOpen, the run address, regionOpenAfter), the line after
  // it closes that again (regionClose, and where the dialect only sets the
  // counter anew, the file position after the region: regionCloseResumes).
  std::string_view regionOpen;
  std::string_view regionOpenAfter;
  std::string_view regionClose;
  bool regionCloseResumes;
  // How an operand below $100 keeps an absolute instruction's width, and
  // how a label keeps a zero-page one: after the mnemonic, or before the value.
  std::string_view absoluteMnemonicSuffix;
  std::string_view absoluteOperandPrefix;
  std::string_view zeroPageMnemonicSuffix;
  std::string_view zeroPageOperandPrefix;
  // Label names: the assembler ignores their case (so "Loop" and "LOOP"
  // are one name), takes a name that begins with "_" as a label of its own
  // (64tass makes it a local label of the one before), and the names it
  // reads as something else (in lower case, sorted).
  bool namesIgnoreCase;
  bool underscoreFirst;
  std::span<const std::string_view> reservedNames;
};

// The words of the dialect's command (the headerless one for a program
// loaded without a header), with OUT, FILE and OBJECT in their places.
std::vector<std::string> commandWords(const Dialect& dialect, bool headerless, const std::string& out,
                                      const std::string& file);

// The word between two steps of a command.
inline constexpr char kStepSeparator[] = "&&";

// A command's words as the programs it runs one after the other, each
// with its arguments.
std::vector<std::vector<std::string>> commandSteps(const std::vector<std::string>& words);

const Dialect& dialect64tass();
const Dialect& dialectAcme();
const Dialect& dialectCa65();

}  // namespace morva
