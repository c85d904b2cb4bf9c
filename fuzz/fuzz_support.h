// Small helpers shared by MORVA's libFuzzer targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "console/scripted_backend.h"
#include "core/workspace.h"

namespace morva::fuzz {

// Reads the fuzzer's bytes from the front, giving 0 once they are used up.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t word() {
    const uint16_t low = byte();
    return static_cast<uint16_t>(low | (byte() << 8));
  }
  uint32_t u32() {
    const uint32_t low = word();
    return low | (static_cast<uint32_t>(word()) << 16);
  }
  size_t left() const { return size_ - pos_; }
  const uint8_t* rest() const { return data_ + pos_; }
  void skip(size_t n) { pos_ += n < left() ? n : left(); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A workspace on the heap (it holds the whole 64 KiB image and class map)
// whose console talks to a scripted backend that keeps no frames.
struct Harness {
  ScriptedBackend backend;
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();

  Harness() {
    backend.keepFrames = false;
    ws->console.attach(&backend);
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;
};

// A violated invariant: report it and abort, so the fuzzer keeps the input.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "invariant violated: %s\n", what);
  std::abort();
}

inline void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

// The label table is sorted by increasing address, one label per address,
// with count within 0 to 3000 and every record from count on empty.
inline void checkLabelTable(const LabelTable& table) {
  check(table.count >= 0 && table.count < kLabelRecords, "label count within 0..3000");
  for (int32_t i = 0; i < table.count; ++i) {
    const int32_t a = table.records[i].address;
    check(a >= 0 && a < kAddressSpace, "label address within 0..65535");
    if (i > 0) check(table.records[i - 1].address < a, "labels in increasing address order");
  }
  for (int32_t i = table.count; i < kLabelRecords; ++i) {
    check(table.records[i].address == kEmptyLabelAddress, "records from count on are empty");
  }
}

}  // namespace morva::fuzz
