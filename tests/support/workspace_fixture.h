// Test fixture shared by the listing and browser tests: a workspace on a
// scripted console, with helpers to place a program's bytes, classes and labels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/scripted_backend.h"
#include "core/workspace.h"
#include "trace/labels.h"

namespace morva {

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.console.attach(&backend);
    backend.keepFrames = false;
    ws.console.setMode();
  }

  // Bytes at `start` with one class; the loaded range becomes start..end.
  void load(int32_t start, const std::vector<int>& bytes, int cls) {
    ws.program.startAddress = start;
    ws.program.endAddress = start + static_cast<int32_t>(bytes.size()) - 1;
    place(start, bytes, cls);
  }
  // A range of `length` bytes of one class, every byte its address's low byte.
  void loadRange(int32_t start, int32_t length, int cls) {
    std::vector<int> bytes;
    for (int32_t i = 0; i < length; ++i) bytes.push_back((start + i) & 0xFF);
    load(start, bytes, cls);
  }
  // Bytes at `at` with one class, inside a range loaded before.
  void place(int32_t at, const std::vector<int>& bytes, int cls) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      writeByte(ws, at + static_cast<int32_t>(i), bytes[i]);
      setClass(ws, at + static_cast<int32_t>(i), cls);
    }
  }
  void classify(int32_t from, int32_t to, int cls) {
    for (int32_t a = from; a <= to; ++a) setClass(ws, a, cls);
  }
  void label(int32_t address, const std::string& name) { addLabel(ws.program.labels, address, name); }
  std::string labelName(int32_t address) const {
    const int32_t i = findLabelByAddress(ws.program.labels, address);
    return i < 0 ? std::string("<none>") : trimmedName(ws.program.labels.records[static_cast<size_t>(i)]);
  }

  std::unique_ptr<Workspace> owned = std::make_unique<Workspace>();
  Workspace& ws = *owned;
  ScriptedBackend backend;
};

}  // namespace morva
