// Test fixture of the listing renderer: a workspace on a scripted console,
// helpers to place bytes, classes and labels, and to read a drawn page.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "line_map_text.h"
#include "render/page.h"
#include "screen_readers.h"
#include "workspace_fixture.h"

namespace morva {

// A piece of a row: its text and the colour of every character of it.
struct Segment {
  std::string text;
  int colour;
};

inline std::string joined(const std::vector<Segment>& segments) {
  std::string out;
  for (const auto& s : segments) out += s.text;
  return out;
}

// One hex digit per character: the colour it is drawn in.
inline std::string colourDigits(const std::vector<Segment>& segments) {
  std::string out;
  for (const auto& s : segments) out += std::string(s.text.size(), hexDigit(s.colour));
  return out;
}

class RenderTest : public WorkspaceTest {
 protected:
  std::string draw(int32_t top) {
    page = drawPage(ws, top);
    lineMap = lineMapText(page.lineMap);
    return lineMap;
  }

  const Page& shown() const { return ws.console.page(ws.displayPage); }
  // Row text of the page on screen without trailing blanks.
  std::string text(int row) const { return ws.console.trimmedRow(ws.displayPage, row); }
  // The content of a row: from column 23 on.
  std::string content(int row) const {
    const std::string t = text(row);
    return t.size() > 22 ? t.substr(22) : std::string();
  }
  // Colour digits of the first n cells of a row's content.
  std::string contentColours(int row, size_t n) const {
    return colourDigits(shown(), row, 23, static_cast<int>(n));
  }
  int colourAt(int row, int column) const { return cellAt(shown(), row, column).colour; }
  uint8_t glyphAt(int row, int column) const { return cellAt(shown(), row, column).glyph; }

  // The LineMap split into its four-character entries.
  std::vector<std::string> entries() const { return lineMapEntries(page.lineMap); }

  void expectContent(int row, const std::vector<Segment>& segments) {
    const std::string want = joined(segments);
    EXPECT_EQ(content(row), want) << "row " << row;
    EXPECT_EQ(contentColours(row, want.size()), colourDigits(segments)) << "row " << row;
  }

  PageFound page;  // what the last draw found
  std::string lineMap;  // map as text (line_map_text.h)
};

}  // namespace morva
