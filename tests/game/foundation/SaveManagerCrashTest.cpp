// Kills a process that is saving, at random moments, and checks that the save store always opens
// healthy with the last acknowledged value or the one after it (the save in flight).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <random>

#include "engine/runtime/Engine.h"
#include "engine/storage/Storage.h"
#include "game/foundation/SaveManager.h"
#include "tests/engine/storage/TempSaveDir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 25;
constexpr int kMaxLifeMs = 120;  // a kill lands anywhere from start-up to a hundred or so saves in

struct Child {
  pid_t pid = -1;
  int acks = -1;  // read end of the child's stdout
};

Child StartChild(const std::string& saveDir, const char* mode = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const char* program = PITMAW_SAVE_CRASH_CHILD;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl(program, program, saveDir.c_str(), mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

// Reads whole 4-byte acknowledgements until `deadline` (or end of stream); keeps the last one.
void ReadAcks(int fd, Clock::time_point deadline, std::optional<int>& last, int& count,
              std::string& partial) {
  for (;;) {
    int timeoutMs = 0;
    if (deadline != Clock::time_point::max()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return;
      timeoutMs = static_cast<int>(left);
    } else {
      timeoutMs = 5000;
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;  // end of stream: the child is gone
    partial.append(buffer, static_cast<size_t>(n));
    while (partial.size() >= sizeof(int)) {
      int value = 0;
      std::memcpy(&value, partial.data(), sizeof value);
      partial.erase(0, sizeof value);
      last = value;
      ++count;
    }
  }
}

TEST(SaveManagerCrash, StoreStaysHealthyAndKeepsTheLastAcknowledgedSave) {
  pitmaw_test::TempSaveDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> lifeMs(0, kMaxLifeMs);

  int known = 0;  // the value the store held after the previous round
  int totalAcks = 0;
  int roundsWithAcks = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Child child = StartChild(dir.path().string());
    ASSERT_GT(child.pid, 0) << "cannot start " << PITMAW_SAVE_CRASH_CHILD;

    std::optional<int> lastAck;
    int acks = 0;
    std::string partial;
    ReadAcks(child.acks, Clock::now() + std::chrono::milliseconds(lifeMs(random)), lastAck, acks, partial);
    kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself, status " << status;
    ReadAcks(child.acks, Clock::time_point::max(), lastAck, acks, partial);  // what it wrote before dying
    close(child.acks);

    totalAcks += acks;
    roundsWithAcks += acks > 0 ? 1 : 0;
    if (lastAck) {
      ASSERT_EQ(*lastAck, known + acks) << "the child skipped or repeated a value";
      known = *lastAck;
    }

    engine::Engine engine;  // owns the save folder; a fresh one per round, as a restarted game
    engine::Storage::Open(dir.path());
    // Created only when the first child died before it wrote anything.
    engine::TypedStore::OpenResult result = engine::Storage::Typed().openResult();
    EXPECT_TRUE(result == engine::TypedStore::OpenResult::Opened ||
                (result == engine::TypedStore::OpenResult::Created && known == 0))
        << "open result " << static_cast<int>(result);
    EXPECT_TRUE(engine::Storage::Typed().QuickCheck());
    int stored = pitmaw::SaveManager::LoadInt("Counter");
    engine::Storage::Close();
    ASSERT_TRUE(stored == known || stored == known + 1)
        << "stored " << stored << ", last acknowledged " << known;
    known = stored;
  }
  EXPECT_EQ(dir.FilesStartingWith("save.db.damaged-").size(), 0u);
  // Most rounds must have been killed mid-stream, not only during start-up.
  EXPECT_GT(roundsWithAcks, kRounds / 2);
  RecordProperty("acknowledged_saves", totalAcks);
}

TEST(SaveManagerCrash, APurchaseKilledBetweenItsTwoSavesKeepsNeitherHalf) {
  pitmaw_test::TempSaveDir dir;
  {
    engine::Engine engine;
    engine::Storage::Open(dir.path());
    pitmaw::SaveManager::SaveString("Coins", "100");
    engine::Storage::Close();
  }
  Child child = StartChild(dir.path().string(), "purchase");
  ASSERT_GT(child.pid, 0) << "cannot start " << PITMAW_SAVE_CRASH_CHILD;
  char between = 0;
  ASSERT_EQ(read(child.acks, &between, 1), 1) << "the child never reached the point between its saves";
  kill(child.pid, SIGKILL);
  int status = 0;
  waitpid(child.pid, &status, 0);
  close(child.acks);

  engine::Engine engine;
  engine::Storage::Open(dir.path());
  EXPECT_EQ(pitmaw::SaveManager::LoadString("Coins", ""), "100") << "no coins lost for a level never given";
  EXPECT_EQ(pitmaw::SaveManager::LoadInt("SizeLevel", 1), 1) << "and no level without its price";
  engine::Storage::Close();
}

}  // namespace
