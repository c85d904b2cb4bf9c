#include "export/text_listing.h"

#include "console/cp437.h"
#include "export/listing_walk.h"
#include "render/comment_fit.h"

namespace morva {

std::string textListing(const Workspace& ws) {
  std::string out;
  walkListing(ws, [&](const ListingRow& row) {
    if (row.separatorBefore) out += '\n';
    const std::vector<std::string> lines = rowLines(row);
    for (size_t i = 0; i < lines.size(); ++i) {
      out += cp437TextToUtf8(lines[i]);
      if (i == 0 && row.rowClass == kClassAsm) {
        const auto note = ws.comments.find(wrapAddress(row.address));
        if (note != ws.comments.end()) {
          out += fitComment(static_cast<int>(lines[i].size()), note->second);
        }
      }
      out += '\n';
    }
  });
  return out;
}

}  // namespace morva
