// The reports of the listing (D, S, T) one screen at a time, as `less`
// shows a file: the rows on rows 1 to 49, and on row 50 where the screen
// stands and the keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/workspace.h"

namespace morva {

// Rows of the report on one screen; row 50 is the pager's own.
constexpr int kPagerRows = 49;

// Row 50 for the screen that shows rows first to first + kPagerRows - 1
// (from 0) of `count`: "Labels 1-49 of 530", "(END)" on the last screen,
// then the keys.
std::string pagerStatus(std::string_view title, size_t first, size_t count);

// Shows the rows until q or Esc, which are taken and do nothing else:
// Space or page down for the next screen, b or page up for the one before,
// up and down for a row, Home for the first screen and End for the last.
// Every other key does nothing.
void showPager(Workspace& ws, std::string_view title, const std::vector<std::string>& rows);

}  // namespace morva
