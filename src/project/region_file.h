// The region file beside a project: NAME.mrr, the code that the program
// copies elsewhere and runs there, as text: one line "FFFF LLLL RRRR" per
// region (its first and last address in the program and the address it
// runs at, four upper-case hex digits each), sorted by first address.  A
// file of its own, so that the project file keeps its layout.
#pragma once

#include <string>
#include <vector>

#include "core/workspace.h"

namespace morva {

// The file's bytes, each line ended by a line feed (empty without regions).
std::string encodeRegions(const std::vector<Region>& regions);

// Reads the file's bytes for the program loaded from `start` to `end`.
// Lines may come in any order, the last one may lack its line feed (a
// carriage return before it is dropped).  A line that is not
// "FFFF LLLL RRRR", a region outside the loaded range, one whose last
// address lies before its first, one that would run past $FFFF or one that
// overlaps another: false with the reason ("line N is damaged", "line N
// lies outside the program", "line N overlaps another region"), `regions`
// left empty.
bool decodeRegions(const std::string& bytes, int32_t start, int32_t end, std::vector<Region>& regions,
                   std::string& reason);

// The region file of a project answer: "demo" gives "demo.mrr".
std::string regionFileName(const std::string& answer);
// The region file beside a project file: "p.mrv" gives "p.mrr".
std::string projectRegionFile(const std::string& project);

// Takes the regions of `name` in place of the workspace's.  Without such a
// file the program has no regions and `message` stays empty; a file that is
// refused leaves it without regions: false with the reason in `message`.
bool loadRegions(Workspace& ws, const std::string& name, std::string& message);

}  // namespace morva
