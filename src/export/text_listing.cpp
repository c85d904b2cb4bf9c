#include "export/text_listing.h"

#include <algorithm>

#include "export/listing_walk.h"

namespace morva {

std::string textListing(const Program& program) {
  std::string out;
  out.reserve(loadedLength(program) * 20);
  walkListing(program, RowText::kWhole, [&](const ListingRow& row) {
    if (row.separatorBefore) out += '\n';
    appendRowLines(row, out);
  });
  return out;
}

}  // namespace morva
