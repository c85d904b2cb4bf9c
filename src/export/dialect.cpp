#include "export/dialect.h"

#include <algorithm>
#include <array>

namespace morva {

namespace {

// Names every dialect refuses as labels, compared without regard to case:
// the registers, and the mnemonics of the 6502 (documented and undocumented,
// with their common aliases), which the assemblers read as instructions.
constexpr std::string_view kCommonReserved[] = {
    "a", "x", "y", "s", "p",
    "adc", "and", "asl", "bcc", "bcs", "beq", "bit", "bmi", "bne", "bpl", "brk", "bvc", "bvs",
    "clc", "cld", "cli", "clv", "cmp", "cpx", "cpy", "dec", "dex", "dey", "eor", "inc", "inx",
    "iny", "jmp", "jsr", "lda", "ldx", "ldy", "lsr", "nop", "ora", "pha", "php", "pla", "plp",
    "rol", "ror", "rti", "rts", "sbc", "sec", "sed", "sei", "sta", "stx", "sty", "tax", "tay",
    "tsx", "txa", "txs", "tya",
    "ahx", "alr", "anc", "ane", "arr", "asr", "axs", "dcm", "dcp", "ins", "isb", "isc", "jam",
    "kil", "las", "lae", "lax", "lds", "lse", "lxa", "rla", "rra", "sax", "sbx", "sha", "shs",
    "shx", "shy", "slo", "sre", "tas", "xaa", "aso", "axa", "hlt", "lar", "oal", "sax", "skb",
    "skw", "top", "dop", "xas", "sya", "sxa",
    // 65C02 and 65816 mnemonics, which some assemblers know in any mode
    "bra", "phx", "phy", "plx", "ply", "stz", "trb", "tsb", "wai", "stp", "bbr", "bbs", "rmb",
    "smb"};

// 64tass also has long-branch pseudo instructions and a few constants.
constexpr std::string_view k64tassReserved[] = {
    "gcc", "gcs", "geq", "gmi", "gne", "gpl", "gvc", "gvs", "gra", "gge", "glt", "jcc", "jcs",
    "jeq", "jmi", "jne", "jpl", "jvc", "jvs", "true", "false"};
// ACME's built-in functions.
constexpr std::string_view kAcmeReserved[] = {
    "addr", "address", "int", "float", "sin", "cos", "tan", "arcsin", "arccos", "arctan",
    "is_number", "is_list", "is_string", "len", "dec", "hex"};
// ca65 reads z, a and f before a colon as address sizes; the preamble
// below defines the two linker symbols.
constexpr std::string_view kCa65Reserved[] = {"z", "f", "__stackstart__", "__stacksize__"};

// The two lists in one, sorted for a binary search.
template <size_t N, size_t M>
constexpr std::array<std::string_view, N + M> joined(const std::string_view (&first)[N],
                                                     const std::string_view (&second)[M]) {
  std::array<std::string_view, N + M> out{};
  for (size_t i = 0; i < N; ++i) out[i] = first[i];
  for (size_t i = 0; i < M; ++i) out[N + i] = second[i];
  std::sort(out.begin(), out.end());
  return out;
}

constexpr auto k64tassNames = joined(kCommonReserved, k64tassReserved);
constexpr auto kAcmeNames = joined(kCommonReserved, kAcmeReserved);
constexpr auto kCa65Names = joined(kCommonReserved, kCa65Reserved);

// The linker configuration of "ld65 -t none" gives its memory area a size
// of __STACKSTART__ - __STACKSIZE__ - $1000, too small for a large program;
// these values make it wrap round to the whole address range.
constexpr std::string_view kCa65Preamble =
    "        .export __STACKSTART__: absolute = $FFFF\n"
    "        .export __STACKSIZE__: absolute = $F000\n";

const Dialect k64tass{
    .name = "64tass",
    .extension = "asm",
    .package = "64tass",
    .command = "64tass --quiet -o OUT FILE",
    .headerlessCommand = "64tass --quiet --nostart -o OUT FILE",
    .origin = "* = ",
    .headerWord = "",
    .preamble = "",
    .byteDirective = ".byte",
    .wordDirective = ".word",
    .textDirective = ".text",
    .labelSuffix = "",
    .moduloOperator = " % ",
    .regionOpen = ".logical ",
    .regionOpenAfter = "",
    .regionClose = ".here",
    .regionCloseResumes = false,
    .absoluteMnemonicSuffix = "",
    .absoluteOperandPrefix = "@w ",
    .zeroPageMnemonicSuffix = "",
    .zeroPageOperandPrefix = "",
    .namesIgnoreCase = true,
    .underscoreFirst = false,
    .reservedNames = k64tassNames,
};

const Dialect kAcme{
    .name = "acme",
    .extension = "a",
    .package = "acme",
    .command = "acme --format cbm -o OUT FILE",
    .headerlessCommand = "acme --format plain -o OUT FILE",
    .origin = "* = ",
    .headerWord = "",
    .preamble = "",
    .byteDirective = "!byte",
    .wordDirective = "!word",
    .textDirective = "!text",
    .labelSuffix = "",
    .moduloOperator = " % ",
    .regionOpen = "!pseudopc ",
    .regionOpenAfter = " {",
    .regionClose = "}",
    .regionCloseResumes = false,
    .absoluteMnemonicSuffix = "+2",
    .absoluteOperandPrefix = "",
    .zeroPageMnemonicSuffix = "+1",
    .zeroPageOperandPrefix = "",
    .namesIgnoreCase = false,
    .underscoreFirst = true,
    .reservedNames = kAcmeNames,
};

// ca65 and ld65 one after the other rather than cl65, which would also
// read cc65's whole library for the target (none.lib) to link nothing of it.
const Dialect kCa65{
    .name = "ca65",
    .extension = "s",
    .package = "cc65",
    .command = "ca65 -o OBJECT FILE && ld65 -t none -o OUT OBJECT",
    .headerlessCommand = "ca65 -o OBJECT FILE && ld65 -t none -o OUT OBJECT",
    .origin = ".org ",
    .headerWord = ".word",
    .preamble = kCa65Preamble,
    .byteDirective = ".byte",
    .wordDirective = ".word",
    .textDirective = ".byte",
    .labelSuffix = ":",
    .moduloOperator = " .mod ",
    .regionOpen = ".org ",
    .regionOpenAfter = "",
    .regionClose = ".org ",
    .regionCloseResumes = true,
    .absoluteMnemonicSuffix = "",
    .absoluteOperandPrefix = "a:",
    .zeroPageMnemonicSuffix = "",
    .zeroPageOperandPrefix = "z:",
    .namesIgnoreCase = false,
    .underscoreFirst = true,
    .reservedNames = kCa65Names,
};

// The object file ca65 writes for FILE: its name with ".o" for its
// extension, or after it where that would be FILE itself.
std::string objectName(const std::string& file) {
  const size_t slash = file.rfind('/');
  const size_t dot = file.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string object = (hasExtension ? file.substr(0, dot) : file) + ".o";
  return object == file ? file + ".o" : object;
}

}  // namespace

std::vector<std::string> commandWords(const Dialect& dialect, bool headerless, const std::string& out,
                                      const std::string& file) {
  const std::string_view command = headerless ? dialect.headerlessCommand : dialect.command;
  std::vector<std::string> words;
  size_t from = 0;
  while (from < command.size()) {
    size_t to = command.find(' ', from);
    if (to == std::string_view::npos) to = command.size();
    const std::string_view word = command.substr(from, to - from);
    words.push_back(word == "OUT"      ? out
                    : word == "FILE"   ? file
                    : word == "OBJECT" ? objectName(file)
                                       : std::string(word));
    from = to + 1;
  }
  return words;
}

std::vector<std::vector<std::string>> commandSteps(const std::vector<std::string>& words) {
  std::vector<std::vector<std::string>> steps(1);
  for (const std::string& word : words) {
    if (word == kStepSeparator) {
      steps.emplace_back();
    } else {
      steps.back().push_back(word);
    }
  }
  return steps;
}

const Dialect& dialect64tass() { return k64tass; }
const Dialect& dialectAcme() { return kAcme; }
const Dialect& dialectCa65() { return kCa65; }

}  // namespace morva
