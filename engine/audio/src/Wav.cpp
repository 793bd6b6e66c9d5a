/*
 * Decodes a RIFF/WAVE byte buffer holding 16-bit mono or stereo PCM into interleaved floats.
 * DecodeWav first walks the chunks to find the format and the samples, then validates the format,
 * and converts last. Each structural or format problem returns through Fail with an error text and
 * no data; a partial frame at the end only adds a warning.
 */
#include "engine/audio/Wav.h"

#include <fmt/format.h>

#include <cstring>
#include <string_view>

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMaxFrequency = 384000;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Both sides must have at least 4 readable bytes, as the comparison does not look at the tag's
// length.
bool IsTag(const uint8_t* p, std::string_view tag) { return std::memcmp(p, tag.data(), 4) == 0; }

// A chunk id as printable text for error messages (ids of damaged files can be anything).
std::string ChunkName(const uint8_t* p) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += (p[i] >= 0x20 && p[i] < 0x7F) ? static_cast<char>(p[i]) : '?';
  return s;
}

WavDecodeResult Fail(std::string reason) {
  WavDecodeResult r;
  r.error = std::move(reason);
  return r;
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t frequency = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

}  // namespace

WavDecodeResult DecodeWav(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12)
    return Fail(fmt::format("{} bytes is too short for a RIFF/WAVE header", bytes.size()));
  const uint8_t* base = bytes.data();
  if (!IsTag(base, "RIFF") || !IsTag(base + 8, "WAVE")) return Fail("not a RIFF/WAVE file");

  // The RIFF size field is often wrong in files from streaming writers; the chunks are walked
  // within the bytes actually present instead.
  std::optional<Format> format;
  const uint8_t* dataStart = nullptr;
  size_t dataSize = 0;
  size_t at = 12;
  // Ensures a whole chunk header is present, which also keeps the subtraction for the remaining
  // bytes from wrapping around.
  while (at + 8 <= bytes.size()) {
    const uint8_t* chunk = base + at;
    const size_t size = ReadU32(chunk + 4);
    const size_t remaining = bytes.size() - at - 8;
    // This check comes before the body is touched, so every later read within the chunk's size
    // stays inside the buffer.
    if (size > remaining)
      return Fail(fmt::format("chunk '{}' at byte {} claims {} bytes but only {} remain", ChunkName(chunk),
                              at, size, remaining));
    const uint8_t* body = chunk + 8;
    if (IsTag(chunk, "fmt ")) {
      if (size < 16) return Fail(fmt::format("fmt chunk has {} bytes, at least 16 expected", size));
      Format f;
      f.tag = ReadU16(body);
      f.channels = ReadU16(body + 2);
      f.frequency = ReadU32(body + 4);
      f.blockAlign = ReadU16(body + 12);
      f.bits = ReadU16(body + 14);
      if (f.tag == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (size < 40) return Fail("extensible fmt chunk is shorter than 40 bytes");
        f.tag = ReadU16(body + 24);
      }
      // A later fmt chunk replaces an earlier one, whereas only the first data chunk counts. Their
      // order does not matter, since decoding waits until the walk is over.
      format = f;
    } else if (IsTag(chunk, "data") && !dataStart) {
      dataStart = body;
      dataSize = size;
    }
    // A 5-byte chunk advances by 8 + 5 + 1 = 14. If the last chunk lacks its pad byte, the
    // position lands one past the end and the walk simply stops.
    at += 8 + size + (size & 1);  // chunks are padded to an even length
  }

  if (!format) return Fail("no fmt chunk");
  if (!dataStart) return Fail("no data chunk");
  const Format& f = *format;
  if (f.tag != kFormatPcm)
    return Fail(fmt::format("format tag {} is not PCM; only 16-bit PCM is supported", f.tag));
  if (f.bits != 16) return Fail(fmt::format("{}-bit samples; only 16-bit PCM is supported", f.bits));
  if (f.channels != 1 && f.channels != 2)
    return Fail(fmt::format("{} channels; only mono and stereo are supported", f.channels));
  // The upper limit also guarantees that the rate fits the int it is cast to below.
  if (f.frequency == 0 || f.frequency > kMaxFrequency)
    return Fail(fmt::format("sample rate {} Hz is out of range (1 to {})", f.frequency, kMaxFrequency));
  const size_t frameBytes = size_t{2} * f.channels;
  if (f.blockAlign != frameBytes)
    return Fail(
        fmt::format("block align {} does not match {} channels of 16 bits", f.blockAlign, f.channels));

  WavDecodeResult result;
  // Integer division drops a partial frame: 10 bytes of stereo at 4 bytes per frame give 2 frames
  // and 2 ignored bytes. An empty data chunk decodes to no samples without an error.
  const size_t frames = dataSize / frameBytes;
  if (dataSize % frameBytes != 0)
    result.warning =
        fmt::format("data chunk of {} bytes ends in a partial frame; the last {} bytes are ignored", dataSize,
                    dataSize % frameBytes);
  WavData out;
  out.channels = f.channels;
  out.frequency = static_cast<int>(f.frequency);
  out.samples.resize(frames * f.channels);
  // The cast to int16_t restores the sign before scaling: 0x8000 is read as -32768 and becomes
  // -1.0, while 0x7FFF ends just below 1.0.
  for (size_t i = 0; i < out.samples.size(); ++i)
    out.samples[i] = static_cast<float>(static_cast<int16_t>(ReadU16(dataStart + 2 * i))) / 32768.0f;
  result.data = std::move(out);
  return result;
}

}  // namespace engine
