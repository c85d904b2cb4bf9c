// The row-48 prompt of the browser: an address typed as "$hhhh" or a label
// name; one to four hex digits without "$" that no label has as its name
// are an address too.
#pragma once

#include <cstdint>
#include <string>

#include "core/workspace.h"

namespace morva {

// Screen row of every browser prompt and message.
constexpr int kPromptRow = 48;

// Asks on row 48 and returns an address inside the loaded program, or -1
// after a refusal (shown on row 48, then a pause of a second or until a key).
int32_t promptAddress(Workspace& ws, const std::string& prompt);

// Blanks the whole of row 48 in the current colour; the cursor at its start.
void clearPromptRow(Console& con);

// Clears row 48, writes the message there in the message colour and pauses
// a second or until a key, which stays waiting for the caller.
void showMessage(Workspace& ws, const std::string& message);
// The same in parts, for a message of several colours: beginMessage clears
// row 48 and leaves the cursor at its start in the message colour;
// endMessage ends the line and pauses.
void beginMessage(Console& con);
void endMessage(Console& con);

// Writes a one-row menu at the cursor: text in colour 7, each hot letter
// written in brackets ("[S]ave") in colour 15.  Colour 7 stays set.
void writeMenu(Console& con, const std::string& menu);

}  // namespace morva
