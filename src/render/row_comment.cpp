#include "render/row_comment.h"

#include <string>

#include "console/cp437.h"
#include "render/page.h"

namespace morva {

namespace {
constexpr char kCommentMark[] = "; ";
constexpr char kCut[] = "...";
}  // namespace

void writeRowComment(Workspace& ws, int32_t address) {
  const auto found = ws.comments.find(wrapAddress(address));
  if (found == ws.comments.end()) return;
  Console& con = ws.console;
  const int column = con.cursorColumn() + 1 > kCommentColumn ? con.cursorColumn() + 1 : kCommentColumn;
  const size_t room = static_cast<size_t>(kColumns - column + 1);
  // One character more than fits tells a comment that must be cut.
  std::string text = kCommentMark + utf8PrefixToCp437(found->second, room);
  if (text.size() > room) {
    const size_t keep = room > sizeof kCut - 1 ? room - (sizeof kCut - 1) : 0;
    if (keep <= sizeof kCommentMark - 1) return;  // not even one character fits
    text = text.substr(0, keep) + kCut;
  }
  con.locateColumn(column);
  con.setColor(kColourComment);
  con.write(text);
  con.setColor(kColourText);
}

void endRowWithComment(Workspace& ws, int32_t address) {
  Console& con = ws.console;
  // A text that filled column 80 has moved the cursor to the empty row below
  // it already; the comment then stands on that row.
  const int row = con.cursorRow();
  if (row <= kListingLastRow) writeRowComment(ws, address);
  // A comment up to column 80 has moved the cursor to the next row.
  if (con.cursorRow() == row) con.writeLine();
}

}  // namespace morva
