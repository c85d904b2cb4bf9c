#include "browse/pager.h"

#include <algorithm>

#include "console/keys.h"

namespace morva {

namespace {

// Where a key moves the first row shown; `last` is the first row of the
// last screen.
using PagerMove = size_t (*)(size_t first, size_t last);

size_t nextScreen(size_t first, size_t last) { return std::min(first + kPagerRows, last); }
size_t previousScreen(size_t first, size_t) { return first > kPagerRows ? first - kPagerRows : 0; }
size_t nextRow(size_t first, size_t last) { return std::min(first + 1, last); }
size_t previousRow(size_t first, size_t) { return first > 0 ? first - 1 : 0; }
size_t firstScreen(size_t, size_t) { return 0; }
size_t lastScreen(size_t, size_t last) { return last; }

// The keys of one character that `less` pages with.
const std::string kKeySpace(" "), kKeyPageBack("b"), kKeyQuit("q");

struct PagerKey {
  const std::string* key;
  PagerMove move;  // nullptr: closes the report
};

const PagerKey kPagerKeys[] = {
    {&kKeySpace, nextScreen},     {&kKeyPageDown, nextScreen}, {&kKeyPageBack, previousScreen},
    {&kKeyPageUp, previousScreen}, {&kKeyDown, nextRow},        {&kKeyUp, previousRow},
    {&kKeyHome, firstScreen},      {&kKeyEnd, lastScreen},      {&kKeyQuit, nullptr},
    {&kKeyEsc, nullptr},
};

void drawScreen(Console& con, std::string_view title, const std::vector<std::string>& rows, size_t first) {
  con.clearScreen();
  con.setColor(kColourText);
  for (int r = 0; r < kPagerRows && first + static_cast<size_t>(r) < rows.size(); ++r) {
    con.locate(r + 1, 1);
    con.write(std::string_view(rows[first + static_cast<size_t>(r)]).substr(0, kColumns));
  }
  con.locate(kRows, 1);
  con.setColor(kColourHotKey);
  con.write(pagerStatus(title, first, rows.size()));
  con.setColor(kColourText);
}

}  // namespace

std::string pagerStatus(std::string_view title, size_t first, size_t count) {
  std::string text(title);
  if (count == 0) {
    text += ": nothing to list (END)";
  } else {
    const size_t shownLast = std::min(first + kPagerRows, count);
    text.append(" ").append(std::to_string(first + 1)).append("-").append(std::to_string(shownLast));
    text.append(" of ").append(std::to_string(count));
    if (shownLast == count) text += " (END)";
  }
  return text + "  Space/PgDn b/PgUp Home End, q/Esc: close";
}

void showPager(Workspace& ws, std::string_view title, const std::vector<std::string>& rows) {
  Console& con = ws.console;
  const size_t last = rows.size() > kPagerRows ? rows.size() - kPagerRows : 0;
  size_t first = 0;
  for (;;) {
    drawScreen(con, title, rows, first);
    const std::string key = con.waitKey();
    const auto row = std::find_if(std::begin(kPagerKeys), std::end(kPagerKeys),
                                  [&key](const PagerKey& k) { return key == *k.key; });
    if (row == std::end(kPagerKeys)) continue;
    if (row->move == nullptr) return;
    first = row->move(first, last);
  }
}

}  // namespace morva
