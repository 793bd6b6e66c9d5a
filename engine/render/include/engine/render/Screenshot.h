#pragma once
// Writes frames to PNG. Capture(path) asks for the frame being drawn now: RenderSystem writes it
// after the interface is drawn and before the frame is shown, so the file holds exactly what the
// window shows (renderers call WritePending inside Present). With the null renderer there are no pixels; the
// request fails with a log line.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

class Screenshot {
 public:
  // Queues a capture of the current frame (of the next one when called after rendering).
  static void Capture(const std::filesystem::path& path);
  [[nodiscard]] static bool Pending();

  // RGBA8 rows from the bottom up, as renderers give them. True when the file was written.
  [[nodiscard]] static bool WritePng(const std::filesystem::path& path, int width, int height,
                                     const std::vector<uint8_t>& rgbaBottomUp);

  // Renderer side: writes every queued capture from the current renderer's pixels.
  static void WritePending();
  // How many captures were written since the start of the process (tests, the app's summary).
  [[nodiscard]] static int writtenCount();
};

}  // namespace engine
