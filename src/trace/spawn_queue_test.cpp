#include "trace/spawn_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "trace/builtin_labels.h"
#include "spawn_queue_reader.h"
#include "trace/labels.h"

namespace morva {
namespace {

class SpawnQueueTest : public ::testing::Test {
 protected:
  std::unique_ptr<Workspace> workspace = std::make_unique<Workspace>();
  Workspace& ws = *workspace;
  std::vector<uint8_t> waitingBytes() const {
    return std::vector<uint8_t>(ws.spawnQueue.bytes.begin() + static_cast<std::ptrdiff_t>(ws.spawnQueue.head),
                                ws.spawnQueue.bytes.end());
  }
};

TEST_F(SpawnQueueTest, PushStoresLowThenHighAndNamesTheAddress) {
  pushSpawn(ws, 0x080D, "S");
  EXPECT_EQ(waitingBytes(), (std::vector<uint8_t>{0x0D, 0x08}));
  EXPECT_EQ(waitingSpawns(ws), 1);
  ASSERT_EQ(ws.program.labels.count, 1);
  EXPECT_EQ(ws.program.labels.records[0].address, 0x080D);
  EXPECT_EQ(trimmedName(ws.program.labels.records[0]), "S080D");
}

TEST_F(SpawnQueueTest, FirstInFirstOutWithDuplicates) {
  pushSpawn(ws, 0x1000, "L");
  pushSpawn(ws, 0x2000, "S");
  pushSpawn(ws, 0x1000, "S");
  EXPECT_EQ(waitingAddresses(ws), (std::vector<int32_t>{0x1000, 0x2000, 0x1000}));
  EXPECT_EQ(ws.program.labels.count, 2);
  EXPECT_EQ(trimmedName(ws.program.labels.records[0]), "L1000");  // the first name stays
  EXPECT_EQ(popSpawn(ws), 0x1000);
  EXPECT_EQ(popSpawn(ws), 0x2000);
  EXPECT_EQ(waitingSpawns(ws), 1);
  EXPECT_EQ(popSpawn(ws), 0x1000);
  EXPECT_EQ(waitingSpawns(ws), 0);
}

TEST_F(SpawnQueueTest, PoppingTheLastSpawnEmptiesTheQueue) {
  pushSpawn(ws, 0xFFFF, "S");
  EXPECT_EQ(popSpawn(ws), 0xFFFF);
  EXPECT_TRUE(ws.spawnQueue.bytes.empty());
  EXPECT_EQ(ws.spawnQueue.head, 0u);
  EXPECT_EQ(waitingSpawns(ws), 0);
  EXPECT_TRUE(waitingAddresses(ws).empty());
}

TEST_F(SpawnQueueTest, KeepsAnExistingLabel) {
  loadBuiltinLabels(ws);
  const int32_t before = ws.program.labels.count;
  pushSpawn(ws, 0xFFD2, "S");
  EXPECT_EQ(ws.program.labels.count, before);
  EXPECT_EQ(trimmedName(ws.program.labels.records[static_cast<size_t>(findLabelByAddress(ws.program.labels, 0xFFD2))]),
            "kCHROUT");
}

TEST_F(SpawnQueueTest, AddressesOutsideTheC64WrapLikeTheImage) {
  struct Case {
    int32_t given;
    int32_t queued;
  } cases[] = {{-1, 0xFFFF}, {65536, 0}, {65536 + 0x0801, 0x0801}, {-126, 0xFF82}};
  for (const auto& c : cases) {
    pushSpawn(ws, c.given, "L");
    EXPECT_EQ(popSpawn(ws), c.queued) << c.given;
    EXPECT_GE(findLabelByName(ws.program.labels, std::string("L").append(hex4(c.queued))), 0) << c.given;
  }
}

// A long run of pushes and pops, as a big trace makes, keeps its order and
// does not let the used-up front of the queue grow without bound.
TEST_F(SpawnQueueTest, LongInterleavedUseKeepsOrderAndCompacts) {
  int32_t nextIn = 0;
  int32_t nextOut = 0;
  for (int round = 0; round < 200000; ++round) {
    pushSpawn(ws, nextIn++ & 0xFFFF, "L");
    if (round % 3 != 0) {
      ASSERT_EQ(popSpawn(ws), nextOut++ & 0xFFFF);
    }
    ASSERT_EQ(waitingSpawns(ws), nextIn - nextOut);
  }
  EXPECT_LE(ws.spawnQueue.head, 2 * 4096u + 2);
  const std::vector<int32_t> waiting = waitingAddresses(ws);
  ASSERT_EQ(static_cast<int32_t>(waiting.size()), nextIn - nextOut);
  for (size_t k = 0; k < waiting.size(); ++k) {
    ASSERT_EQ(waiting[k], (nextOut + static_cast<int32_t>(k)) & 0xFFFF);
    ASSERT_EQ(waitingAddressAt(ws, static_cast<int32_t>(k)), waiting[k]);
  }
  while (waitingSpawns(ws) > 0) ASSERT_EQ(popSpawn(ws), nextOut++ & 0xFFFF);
  EXPECT_TRUE(ws.spawnQueue.bytes.empty());
}

}  // namespace
}  // namespace morva
