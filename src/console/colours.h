// The colours of MORVA by what they mean.  Each is a CGA foreground colour
// (0 to 15) on the black background; the terminal backend maps them.
#pragma once

namespace morva {

enum Colour : int {
  kColourText = 7,        // light grey: plain text, addresses, bytes, prompts, messages
  kColourMessage = 7,     // row-48 messages
  kColourSelected = 15,   // white: the address of a selected row
  kColourHotKey = 15,     // white: the hot letter of a menu ("[S]ave")
  kColourLabel = 10,      // light green: label names
  kColourMnemonic = 3,    // cyan: instruction mnemonics
  kColourOperand = 2,     // green: hex operands and values
  kColourCharacter = 14,  // yellow: printable characters of text and data
  kColourBasic = 4,       // red: BASIC line numbers and text
  kColourKeyword = 12,    // light red: BASIC keywords
  kColourComment = 8,     // dark grey: the user's comments at the end of code rows
};

}  // namespace morva
