#include "render/row_comment.h"

#include "console/console.h"
#include "text/cp437.h"

namespace morva {

namespace {
constexpr char kCommentMark[] = "; ";
constexpr char kCut[] = "...";
}  // namespace

bool placeComment(const std::string& comment, int column, int& at, std::string& shown) {
  at = column + 1 > kCommentColumn ? column + 1 : kCommentColumn;
  if (at > kColumns) at = kColumns;
  const size_t room = static_cast<size_t>(kColumns - at + 1);
  // One character more than fits tells a comment that must be cut.
  shown = kCommentMark;
  shown += utf8PrefixToCp437(comment, room);
  if (shown.size() > room) {
    const size_t keep = room > sizeof kCut - 1 ? room - (sizeof kCut - 1) : 0;
    if (keep <= sizeof kCommentMark - 1) return false;  // not even one character fits
    shown.resize(keep);
    shown += kCut;
  }
  return true;
}

}  // namespace morva
