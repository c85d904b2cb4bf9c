// Test fixture of the browser: a workspace on a scripted console, run in a
// temporary directory, with helpers to place a program and type answers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browse/browser.h"
#include "core/scripted_backend.h"
#include "core/workspace.h"
#include "render/page.h"
#include "trace/labels.h"

namespace morva {

class BrowseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.console.attach(&backend);
    backend.keepFrames = false;
    ws.console.setMode();
    std::string pattern = (std::filesystem::temp_directory_path() / "morva-browse-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    oldDir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(oldDir);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // Bytes at `start` with one class; the loaded range becomes start..end.
  void load(int32_t start, const std::vector<int>& bytes, int cls) {
    ws.startAddress = start;
    ws.endAddress = start + static_cast<int32_t>(bytes.size()) - 1;
    place(start, bytes, cls);
  }
  // A range of `length` bytes of one class, every byte its address's low byte.
  void loadRange(int32_t start, int32_t length, int cls) {
    std::vector<int> bytes;
    for (int32_t i = 0; i < length; ++i) bytes.push_back((start + i) & 0xFF);
    load(start, bytes, cls);
  }
  void place(int32_t at, const std::vector<int>& bytes, int cls) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      writeByte(ws, at + static_cast<int32_t>(i), bytes[i]);
      setClass(ws, at + static_cast<int32_t>(i), cls);
    }
  }
  void classify(int32_t from, int32_t to, int cls) {
    for (int32_t a = from; a <= to; ++a) setClass(ws, a, cls);
  }
  void label(int32_t address, const std::string& name) { addLabel(ws.labels, address, name); }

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

  // Draws the page at `top` as the browser would before a command.
  void showPage(int32_t top) {
    state.topAddress = top;
    drawPage(ws, state.topAddress, state.lineMap);
  }

  // Text of a row of the page on screen, trailing blanks removed.
  std::string row(int r) const { return ws.console.trimmedRow(ws.console.shownPage(), r); }
  int colourAt(int r, int column) const {
    return cellAt(ws.console.page(ws.console.shownPage()), r, column).colour;
  }
  // One hex digit per cell: the colours of columns 1 to n of a row.
  std::string colours(int r, int n) const {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (int c = 1; c <= n; ++c) out += digits[colourAt(r, c) & 15];
    return out;
  }

  std::string labelName(int32_t address) const {
    const int32_t i = findLabelByAddress(ws.labels, address);
    return i < 0 ? std::string("<none>") : trimmedName(ws.labels.records[static_cast<size_t>(i)]);
  }

  std::unique_ptr<Workspace> owned = std::make_unique<Workspace>();
  Workspace& ws = *owned;
  ScriptedBackend backend;
  BrowserState state;
  std::filesystem::path dir;
  std::filesystem::path oldDir;
};

}  // namespace morva
