// save_crash_child SAVE_DIR: counts up "Counter" through SaveManager forever. After each save
// returns, it writes the saved value (4 bytes, native order) to stdout, so whoever kills it knows
// the last value that was acknowledged as saved.
//
// save_crash_child SAVE_DIR purchase: buys a level as the upgrade tracks do, "Coins" down by 40
// and "SizeLevel" up by one inside one SaveManager::Batch, and writes one byte to stdout between
// the two saves, then waits there to be killed.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/Storage.h"
#include "game/foundation/SaveManager.h"

int main(int argc, char** argv) {
  const bool purchase = argc == 3 && std::string_view(argv[2]) == "purchase";
  if (argc != 2 && !purchase) {
    std::fprintf(stderr, "usage: save_crash_child SAVE_DIR [purchase]\n");
    return 2;
  }
  engine::SetConsoleLogLevel(engine::LogLevel::Warning);
  engine::Engine engine;  // owns the save folder
  engine::Storage::Open(argv[1]);
  if (purchase) {
    pitmaw::SaveManager::Batch batch;
    const int coins = std::stoi(pitmaw::SaveManager::LoadString("Coins", "0"));
    pitmaw::SaveManager::SaveString("Coins", std::to_string(coins - 40));
    const char between = 'p';
    if (::write(STDOUT_FILENO, &between, 1) != 1) return 1;
    ::pause();  // killed here, between the price and the goods
    pitmaw::SaveManager::SaveInt("SizeLevel", pitmaw::SaveManager::LoadInt("SizeLevel", 1) + 1);
    return 0;
  }
  int value = pitmaw::SaveManager::LoadInt("Counter");
  for (;;) {
    ++value;
    pitmaw::SaveManager::SaveInt("Counter", value);
    ssize_t n;
    do {
      n = ::write(STDOUT_FILENO, &value, sizeof value);  // under PIPE_BUF: written whole or not at all
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(sizeof value)) return 1;
  }
}
