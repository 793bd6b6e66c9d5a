/*
 * Ties the publisher layer's ready flag to opening and closing the analytics event file.
 */
#include "engine/services/Publisher.h"

#include "AnalyticsFile.h"

namespace engine {

void Publisher::Initialize(const std::filesystem::path& saveDir) {
  AnalyticsFile::Open(saveDir);
  _initialized = true;
}

void Publisher::Shutdown() {
  AnalyticsFile::Close();
  _initialized = false;
}

}  // namespace engine
