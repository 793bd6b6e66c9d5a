#include "engine/services/Publisher.h"

#include "engine/services/Analytics.h"

namespace engine {

void Publisher::Initialize(const std::filesystem::path& saveDir) {
  Analytics::Open(saveDir);
  _initialized = true;
}

void Publisher::Shutdown() {
  Analytics::Close();
  _initialized = false;
}

}  // namespace engine
