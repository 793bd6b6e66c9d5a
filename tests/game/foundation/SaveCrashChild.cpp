// save_crash_child SAVE_DIR: counts up "Counter" through SaveManager forever. After each save
// returns, it writes the saved value (4 bytes, native order) to stdout, so whoever kills it knows
// the last value that was acknowledged as saved.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/Storage.h"
#include "game/foundation/SaveManager.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: save_crash_child SAVE_DIR\n");
    return 2;
  }
  engine::SetConsoleLogLevel(engine::LogLevel::Warning);
  engine::Engine engine;  // owns the save folder
  engine::Storage::Open(argv[1]);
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
