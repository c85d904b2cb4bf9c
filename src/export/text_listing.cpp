#include "export/text_listing.h"

#include <algorithm>

#include "export/listing_walk.h"

namespace morva {

std::string textListing(const Workspace& ws) {
  std::string out;
  out.reserve(loadedLength(ws) * 20);
  walkListing(ws, RowText::kWhole, [&](const ListingRow& row) {
    if (row.separatorBefore) out += '\n';
    appendRowLines(row, out);
  });
  return out;
}

}  // namespace morva
