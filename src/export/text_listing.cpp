#include "export/text_listing.h"

#include <algorithm>

#include "export/listing_walk.h"
#include "render/comment_fit.h"

namespace morva {

std::string textListing(const Workspace& ws) {
  std::string out;
  out.reserve(static_cast<size_t>(std::max(ws.endAddress - ws.startAddress + 1, 0)) * 20);
  walkListing(ws, RowText::kWhole, [&](const ListingRow& row) {
    if (row.separatorBefore) out += '\n';
    appendRowLines(row, out);
    if (row.rowClass != kClassAsm || ws.comments.empty()) return;
    const auto note = ws.comments.find(wrapAddress(row.address));
    if (note == ws.comments.end()) return;
    // An Asm row is one screen row: its comment goes before its line break.
    const int width = static_cast<int>(row.screen->trimmedRow(row.screen->drawnPage(), row.firstLine).size());
    out.insert(out.size() - 1, fitComment(width, note->second));
  });
  return out;
}

}  // namespace morva
