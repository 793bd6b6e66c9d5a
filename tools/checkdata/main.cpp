// checkdata [DATA_FOLDER] [--remote-config FILE ...]: reads every file of the data folder (the
// source tree's data/ by default), and any remote configuration named, with the game's own
// loaders. Prints one line per problem and exits with 1 when there is any, else 0.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "tools/checkdata/DataCheck.h"

int main(int argc, char** argv) {
  std::filesystem::path root;
  std::vector<std::filesystem::path> remoteConfigs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--remote-config") == 0 && i + 1 < argc) {
      remoteConfigs.emplace_back(argv[++i]);
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "usage: checkdata [DATA_FOLDER] [--remote-config FILE ...]\n");
      return 2;
    } else {
      root = argv[i];
    }
  }
  engine::SetConsoleLogLevel(engine::LogLevel::Off);  // the problems are printed below, once each
  engine::Engine engine;
  if (root.empty()) root = engine::Resources::DataRoot();
  if (!std::filesystem::is_directory(root)) {
    std::fprintf(stderr, "checkdata: %s is not a folder\n", root.c_str());
    return 2;
  }
  pitmaw::checkdata::Report total = pitmaw::checkdata::CheckDataFolder(root);
  for (const auto& file : remoteConfigs) {
    pitmaw::checkdata::Report r = pitmaw::checkdata::CheckRemoteConfig(file);
    total.files += r.files;
    total.problems.insert(total.problems.end(), r.problems.begin(), r.problems.end());
  }
  for (const std::string& problem : total.problems) std::printf("%s\n", problem.c_str());
  std::printf("checkdata: %d files, %zu problems\n", total.files, total.problems.size());
  return total.problems.empty() ? 0 : 1;
}
