#include "project/region_file.h"

#include <algorithm>
#include <filesystem>

#include "text/hex.h"
#include "core/input_files.h"
#include "core/regular_file.h"

namespace morva {

namespace {

constexpr size_t kLineLength = 14;  // "FFFF LLLL RRRR"
// A region on every address, each line with a carriage return and a line feed.
constexpr int64_t kLargestRegionFile = int64_t{kAddressSpace} * (kLineLength + 2);

enum class LineCheck { kTaken, kDamaged, kOutside };

LineCheck decodeLine(std::string line, int32_t start, int32_t end, std::vector<Region>& regions) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() != kLineLength || line[4] != ' ' || line[9] != ' ') return LineCheck::kDamaged;
  int32_t fields[3];
  for (size_t i = 0; i < 3; ++i) {
    const std::string digits = line.substr(i * 5, 4);
    if (!isHex4(digits)) return LineCheck::kDamaged;
    fields[i] = parseHex4(digits);
  }
  const Region region{fields[0], fields[1], fields[2]};
  if (region.last < region.first || region.runAddress + region.last - region.first > 0xFFFF) {
    return LineCheck::kDamaged;
  }
  if (region.first < start || region.last > end) return LineCheck::kOutside;
  regions.push_back(region);
  return LineCheck::kTaken;
}

}  // namespace

std::string encodeRegions(const std::vector<Region>& regions) {
  std::string out;
  for (const Region& region : regions) {
    out += hex4(region.first) + " " + hex4(region.last) + " " + hex4(region.runAddress) + "\n";
  }
  return out;
}

bool decodeRegions(const std::string& bytes, int32_t start, int32_t end, std::vector<Region>& regions,
                   std::string& reason) {
  regions.clear();
  std::vector<Region> read;
  std::vector<int> lineOf;  // the line each region came from
  int number = 0;
  for (size_t at = 0; at < bytes.size();) {
    ++number;
    size_t stop = bytes.find('\n', at);
    if (stop == std::string::npos) stop = bytes.size();
    const LineCheck check = decodeLine(bytes.substr(at, stop - at), start, end, read);
    if (check != LineCheck::kTaken) {
      reason = "line " + std::to_string(number) + (check == LineCheck::kDamaged ? " is damaged" : " lies outside the program");
      return false;
    }
    lineOf.push_back(number);
    at = stop + 1;
  }
  std::vector<size_t> order(read.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return read[a].first < read[b].first; });
  for (size_t k = 1; k < order.size(); ++k) {
    if (read[order[k]].first <= read[order[k - 1]].last) {
      reason = "line " + std::to_string(std::max(lineOf[order[k]], lineOf[order[k - 1]])) + " overlaps another region";
      return false;
    }
  }
  for (const size_t i : order) regions.push_back(read[i]);
  return true;
}

std::string regionFileName(const std::string& answer) { return answer + ".mrr"; }

std::string projectRegionFile(const std::string& project) {
  const std::string_view suffix = ".mrv";
  const bool hasSuffix = project.size() > suffix.size() && project.ends_with(suffix);
  return regionFileName(hasSuffix ? project.substr(0, project.size() - suffix.size()) : project);
}

bool loadRegions(Workspace& ws, const std::string& name, std::string& message) {
  message.clear();
  ws.program.regions.clear();
  std::error_code ec;
  if (std::filesystem::symlink_status(name, ec).type() == std::filesystem::file_type::not_found) return true;
  std::string bytes;
  std::string reason;
  std::vector<Region> regions;
  const bool read = readWholeFile(name, kLargestRegionFile, bytes, reason);
  if (read) rememberInput(ws, FileRole::kRegions, name);
  const bool ok = read && decodeRegions(bytes, ws.program.startAddress, ws.program.endAddress, regions, reason);
  ws.program.regions = std::move(regions);
  if (!ok) message = "Project loaded without regions: " + name + ": " + reason;
  return ok;
}

}  // namespace morva
