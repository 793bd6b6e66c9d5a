/*
 * Queues screenshot paths and later writes them as PNG files. Capture only records a path;
 * WritePending reads the renderer's pixels once and passes them to WritePng for every queued path,
 * so all files of one call show the same image. The queue, pixel buffer and counter are shared
 * statics without locking, so calls must not overlap across threads.
 */
#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
std::vector<std::filesystem::path> gQueued;
std::vector<uint8_t> gPixels;
int gWritten = 0;
}  // namespace

void Screenshot::Capture(const std::filesystem::path& path) { gQueued.push_back(path); }
bool Screenshot::Pending() { return !gQueued.empty(); }
int Screenshot::writtenCount() { return gWritten; }

bool Screenshot::WritePng(const std::filesystem::path& path, int width, int height,
                          const std::vector<uint8_t>& rgbaBottomUp) {
  if (width <= 0 || height <= 0 ||
      rgbaBottomUp.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    LogError("Screenshot: no pixels for {} ({}x{}); nothing written", path.string(), width, height);
    return false;
  }
  if (path.has_parent_path()) {
    // The error code only keeps this from throwing; if the folder is still absent, the write below
    // fails and is logged.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
  }
  // PNG rows go top down.
  const size_t stride = static_cast<size_t>(width) * 4;
  // The source starts with the bottom row, so rows are copied in reverse: with height 3, output
  // row 0 takes source row 2.
  std::vector<uint8_t> topDown(stride * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(topDown.data() + static_cast<size_t>(y) * stride,
                rgbaBottomUp.data() + static_cast<size_t>(height - 1 - y) * stride, stride);
  if (stbi_write_png(path.string().c_str(), width, height, 4, topDown.data(), static_cast<int>(stride)) ==
      0) {
    LogError("Screenshot: could not write {}; check that the folder exists and is writable", path.string());
    return false;
  }
  ++gWritten;
  LogInfo("Screenshot: wrote {} ({}x{})", path.string(), width, height);
  return true;
}

void Screenshot::WritePending() {
  if (gQueued.empty()) return;
  int width = 0, height = 0;
  const bool havePixels = Renderer::Current().ReadPixels(gPixels, width, height);
  for (const auto& path : gQueued) {
    if (!havePixels) {
      LogError("Screenshot: the renderer has no pixels (headless run?); {} not written", path.string());
      continue;
    }
    (void)WritePng(path, width, height, gPixels);
  }
  // Failed paths are dropped too, so they are not retried on the next call.
  gQueued.clear();
}

}  // namespace engine
