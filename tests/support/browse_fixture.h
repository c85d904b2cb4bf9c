// Test fixture of the browser: a workspace on a scripted console, run in a
// temporary directory, with helpers to place a program and type answers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "browse/browser.h"
#include "render/page.h"
#include "screen_readers.h"
#include "temp_folder.h"
#include "workspace_fixture.h"

namespace morva {

class BrowseTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    folder = std::make_unique<TempFolder>("browse", TempFolder::kEnter);
    dir = folder->path();
  }
  void TearDown() override { folder.reset(); }

  // Keys: "=text" types text and Enter; anything else is one key.
  void script(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      if (!k.empty() && k[0] == '=') {
        backend.typeLine(k.substr(1));
      } else {
        backend.key(k);
      }
    }
  }

  // The program of the file layout checks: $0801 to $0A00 (BASIC, then hex
  // dump) with 600 labels from $1000 on.
  void loadSixHundredLabels() {
    loadRange(0x0801, 0x0A00 - 0x0801 + 1, kClassHexDump);
    classify(0x0801, 0x080C, kClassBasic);
    for (int i = 0; i < 600; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "N%03d", i);
      label(0x1000 + 4 * i, name);
    }
  }

  // Draws the page at `top` as the browser would before a command.
  void showPage(int32_t top) {
    state.topAddress = top;
    state.page = drawPage(ws, state.topAddress);
  }

  // Row r of a frame the backend kept (0: the last one shown, 1: the one
  // before ...), trailing blanks removed.
  std::string frameRow(size_t fromEnd, int r) const {
    return pageRow(backend.frames[backend.frames.size() - 1 - fromEnd].cells, r);
  }

  // Text of a row of the page on screen, trailing blanks removed.
  std::string row(int r) const { return shownRow(ws.console, r); }
  int colourAt(int r, int column) const {
    return cellAt(ws.console.page(ws.console.shownPage()), r, column).colour;
  }
  // One hex digit per cell: the colours of columns 1 to n of a row.
  std::string colours(int r, int n) const {
    return colourDigits(ws.console.page(ws.console.shownPage()), r, 1, n);
  }

  BrowserState state;
  std::unique_ptr<TempFolder> folder;
  std::filesystem::path dir;
};

}  // namespace morva
