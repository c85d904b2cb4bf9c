#include "render/row_comment.h"

#include <string>

#include "console/cp437.h"

namespace morva {

namespace {
constexpr char kCommentMark[] = "; ";
constexpr char kCut[] = "...";
}  // namespace

void writeRowComment(Workspace& ws, int32_t address) {
  const auto found = ws.program.comments.find(wrapAddress(address));
  if (found == ws.program.comments.end()) return;
  Console& con = ws.console;
  const int column = con.cursorColumn() + 1 > kCommentColumn ? con.cursorColumn() + 1 : kCommentColumn;
  const size_t room = static_cast<size_t>(kColumns - column + 1);
  std::string text = kCommentMark + utf8ToCp437(found->second);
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

}  // namespace morva
