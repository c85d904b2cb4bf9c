#include "trace/spawn_queue.h"

#include "trace/labels.h"

namespace morva {

namespace {
// Used-up bytes at the front are dropped once there are this many of them
// and they make up at least half of the vector.
constexpr size_t kCompactThreshold = 4096;
}  // namespace

void pushSpawn(Workspace& ws, int32_t address, const std::string& prefix) {
  const int32_t a = wrapAddress(address);
  ws.spawnQueue.bytes.push_back(static_cast<uint8_t>(a & 0xFF));
  ws.spawnQueue.bytes.push_back(static_cast<uint8_t>(a / 256));
  addLabel(ws.program.labels, a, prefix + hex4(a));
}

int32_t popSpawn(Workspace& ws) {
  SpawnQueue& q = ws.spawnQueue;
  if (q.head > q.bytes.size()) q.head = q.bytes.size();
  const size_t waiting = q.bytes.size() - q.head;
  const int32_t low = waiting >= 1 ? q.bytes[q.head] : 0;
  const int32_t high = waiting >= 2 ? q.bytes[q.head + 1] : 0;
  if (waiting > 2) {
    q.head += 2;
    if (q.head >= kCompactThreshold && q.head * 2 >= q.bytes.size()) {
      q.bytes.erase(q.bytes.begin(), q.bytes.begin() + static_cast<std::ptrdiff_t>(q.head));
      q.head = 0;
    }
  } else {
    q.bytes.clear();
    q.head = 0;
  }
  return high * 256 + low;
}

int32_t waitingSpawns(const Workspace& ws) {
  const SpawnQueue& q = ws.spawnQueue;
  if (q.head >= q.bytes.size()) return 0;
  return static_cast<int32_t>((q.bytes.size() - q.head) / 2);
}

int32_t waitingAddressAt(const Workspace& ws, int32_t index) {
  const SpawnQueue& q = ws.spawnQueue;
  const size_t at = q.head + 2 * static_cast<size_t>(index);
  return q.bytes[at] + 256 * q.bytes[at + 1];
}

}  // namespace morva
