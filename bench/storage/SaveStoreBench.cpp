// Cost of one durable save and of one load through SaveManager, on the file system that holds
// the temporary folder ($TMPDIR; point it at the disk the game's save folder will live on).
// The reference is the floor of any durable write there: 4 bytes written and fdatasync'd.
// A save of the value a key already holds commits nothing; BM_SaveIntRepeated and
// BM_CoinGrantSaves show what that saves against BM_SaveInt, where every save is a change.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/Storage.h"
#include "game/foundation/SaveManager.h"

namespace {

namespace fs = std::filesystem;
using pitmaw::SaveManager;

fs::path MakeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "pitmaw-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// A save folder with a typical number of keys in it.
struct SaveFolder {
  fs::path dir = MakeTempDir();
  SaveFolder() {
    engine::Storage::Open(dir);
    for (int i = 0; i < 200; ++i) SaveManager::SaveInt("key" + std::to_string(i), i);
  }
  ~SaveFolder() {
    engine::Storage::Close();
    fs::remove_all(dir);
  }
};

void BM_DurableWriteReference(benchmark::State& state) {
  fs::path dir = MakeTempDir();
  int fd = ::open((dir / "ref").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int value = 0;
  for (auto _ : state) {
    ++value;
    if (::pwrite(fd, &value, sizeof value, 0) != sizeof value || ::fdatasync(fd) != 0)
      state.SkipWithError("write");
  }
  ::close(fd);
  fs::remove_all(dir);
}
BENCHMARK(BM_DurableWriteReference)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SaveInt(benchmark::State& state) {
  SaveFolder folder;
  int value = 0;
  for (auto _ : state) SaveManager::SaveInt("Counter", ++value);
}
BENCHMARK(BM_SaveInt)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SaveIntRepeated(benchmark::State& state) {
  SaveFolder folder;
  SaveManager::SaveInt("Counter", 41);
  for (auto _ : state) SaveManager::SaveInt("Counter", 41);
}
BENCHMARK(BM_SaveIntRepeated)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The saves of a coin grant of 45 flying as 20 icons: the balance with what is flying is saved
// once at the start (a change), then twice per landing with the same text.
void BM_CoinGrantSaves(benchmark::State& state) {
  SaveFolder folder;
  int64_t balance = 0;
  for (auto _ : state) {
    balance += 45;
    const std::string text = std::to_string(balance);
    for (int save = 0; save < 41; ++save) SaveManager::SaveString("CoinsOwned", text);
  }
}
BENCHMARK(BM_CoinGrantSaves)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_LoadInt(benchmark::State& state) {
  SaveFolder folder;
  SaveManager::SaveInt("Level", 12);
  for (auto _ : state) benchmark::DoNotOptimize(SaveManager::LoadInt("Level", 0));
}
BENCHMARK(BM_LoadInt)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then each figure as a multiple of the durable-write reference.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // One figure per benchmark: the single run, or the mean of repetitions.
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean") {
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ref = times.find("BM_DurableWriteReference");
    if (ref == times.end() || ref->second <= 0) return;
    for (const auto& [name, time] : times) {
      std::printf("%-40s %8.3f x durable write reference\n", name.c_str(), time / ref->second);
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  engine::SetConsoleLogLevel(engine::LogLevel::Warning);
  engine::Engine engine;  // owns the save folder the benchmarks open
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
