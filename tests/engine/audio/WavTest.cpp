/*
 * Checks the WAV decoder on bytes built in memory, then the clip loader that reads files.
 * WavBuilder writes a well-formed PCM file by default, and a test changes single fields to see the
 * decoder accept it, warn, or refuse it with a reason. DecodeWav reports through its result: data
 * when it succeeds, error when it does not, and warning for a flaw it can work around. AudioClip
 * turns a failure into a log line and an empty clip, so a caller gets an object either way.
 */
#include "engine/audio/Wav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::DecodeWav;

// Builds RIFF/WAVE bytes chunk by chunk, so each test can damage exactly one thing.
struct WavBuilder {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  int blockAlign = -1;  // -1: the right value
  std::vector<int16_t> samples;
  std::vector<uint8_t> extraChunk;  // a whole chunk placed between fmt and data
  bool withFmt = true;
  bool withData = true;
  int dataSizeDelta = 0;  // added to the data chunk's size field
  int truncate = 0;       // bytes cut from the end

  // Low byte first, as RIFF stores numbers: 22050 is 0x5622 and becomes 0x22, 0x56. Bits above the
  // lowest sixteen are dropped.
  static void U16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
  }
  static void U32(std::vector<uint8_t>& o, uint32_t v) {
    U16(o, v & 0xFFFF);
    U16(o, v >> 16);
  }
  // Copies exactly four characters without the terminator, so t must hold at least four; "fmt "
  // needs its trailing space.
  static void Tag(std::vector<uint8_t>& o, const char* t) { o.insert(o.end(), t, t + 4); }

  [[nodiscard]] std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> body;
    Tag(body, "WAVE");
    if (withFmt) {
      Tag(body, "fmt ");
      U32(body, 16);
      U16(body, tag);
      U16(body, channels);
      U32(body, rate);
      // Bytes a second: 22050 * 1 * 16 / 8 = 44100 with the default fields.
      U32(body, rate * channels * bits / 8);
      U16(body, blockAlign >= 0 ? static_cast<uint32_t>(blockAlign) : channels * bits / 8u);
      U16(body, bits);
    }
    body.insert(body.end(), extraChunk.begin(), extraChunk.end());
    if (withData) {
      Tag(body, "data");
      // Samples are written as two bytes whatever bits says, so changing bits alters the header
      // alone. The sum is taken as int so that a negative delta can shrink the size.
      U32(body, static_cast<uint32_t>(static_cast<int>(samples.size() * 2) + dataSizeDelta));
      for (int16_t s : samples) U16(body, static_cast<uint16_t>(s));
    }
    std::vector<uint8_t> out;
    Tag(out, "RIFF");
    // Taken before the cut below, so a truncated file still claims its full length, as a file
    // broken off in the middle would.
    U32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // truncate must not exceed the file's size, or the unsigned subtraction wraps round.
    out.resize(out.size() - static_cast<size_t>(truncate));
    return out;
  }
};

TEST(Wav, DecodesMonoAndStereoAtAnyRateSkippingOtherChunks) {
  WavBuilder mono;
  mono.samples = {0, 16384, -32768, 32767};
  const auto a = DecodeWav(mono.Bytes());
  ASSERT_TRUE(a.data) << a.error;
  EXPECT_EQ(a.data->channels, 1);
  EXPECT_EQ(a.data->frequency, 22050);
  // Samples are divided by 32768, so -32768 reaches -1 exactly while 32767 stays just below 1.
  // These quotients are exact in a float, which allows comparing with ==.
  EXPECT_EQ(a.data->samples, (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));
  EXPECT_TRUE(a.warning.empty());

  WavBuilder stereo;
  stereo.channels = 2;
  stereo.rate = 8000;
  stereo.samples = {100, -100, 200, -200};
  // A LIST chunk of odd size: its pad byte must be skipped to find the data chunk.
  stereo.extraChunk = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  const auto b = DecodeWav(stereo.Bytes());
  ASSERT_TRUE(b.data) << b.error;
  EXPECT_EQ(b.data->channels, 2);
  EXPECT_EQ(b.data->frequency, 8000);
  ASSERT_EQ(b.data->samples.size(), 4u);
  EXPECT_FLOAT_EQ(b.data->samples[3], -200.0f / 32768.0f);
}

TEST(Wav, MalformedFilesGiveAReason) {
  struct Case {
    const char* what;
    WavBuilder wav;
    const char* reason;
  };
  // Starts from a valid file with four samples, eight bytes of data, so the one change is the only
  // cause for refusal.
  auto with = [](auto change) {
    WavBuilder w;
    w.samples = {1, 2, 3, 4};
    change(w);
    return w;
  };
  // The numbers in the reasons follow from the layout. The data chunk starts at byte 36, after 12
  // bytes of RIFF header and 24 of fmt chunk. Cutting 3 bytes leaves 5 of the 8 claimed; the
  // oversized case claims 1000008 with 8 present. Mono 16-bit frames take 2 bytes, so a block
  // align of 3 contradicts the other fields.
  const Case cases[] = {
      {"8-bit", with([](WavBuilder& w) { w.bits = 8; }), "8-bit samples"},
      {"float", with([](WavBuilder& w) {
         w.tag = 3;
         w.bits = 32;
       }),
       "format tag 3 is not PCM"},
      {"three channels", with([](WavBuilder& w) { w.channels = 3; }), "3 channels"},
      {"rate zero", with([](WavBuilder& w) { w.rate = 0; }), "sample rate 0 Hz"},
      {"bad block align", with([](WavBuilder& w) { w.blockAlign = 3; }), "block align 3"},
      {"no fmt", with([](WavBuilder& w) { w.withFmt = false; }), "no fmt chunk"},
      {"no data", with([](WavBuilder& w) { w.withData = false; }), "no data chunk"},
      {"truncated data", with([](WavBuilder& w) { w.truncate = 3; }),
       "chunk 'data' at byte 36 claims 8 bytes"},
      {"oversized data", with([](WavBuilder& w) { w.dataSizeDelta = 1000000; }), "only 8 remain"},
  };
  for (const Case& c : cases) {
    const auto r = DecodeWav(c.wav.Bytes());
    EXPECT_FALSE(r.data) << c.what;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
  }
  // The length is given because the size field holds zero bytes, at which a plain C string would
  // end: 4 + 4 + 13 = 21.
  const std::string notWav("RIFF\x04\x00\x00\x00WAVX and more", 21);
  EXPECT_EQ(DecodeWav({reinterpret_cast<const uint8_t*>(notWav.data()), notWav.size()}).error,
            "not a RIFF/WAVE file");
  EXPECT_NE(DecodeWav({}).error.find("too short"), std::string::npos);
}

TEST(Wav, PartialLastFrameIsDroppedWithAWarning) {
  WavBuilder w;
  w.channels = 2;
  w.samples = {1, 2, 3};  // one and a half stereo frames
  const auto r = DecodeWav(w.Bytes());
  ASSERT_TRUE(r.data) << r.error;
  // Six bytes of data hold one 4-byte frame and 2 bytes over, so only the first two samples
  // remain.
  EXPECT_EQ(r.data->samples.size(), 2u);
  EXPECT_NE(r.warning.find("partial frame"), std::string::npos);
}

TEST(AudioClipLoad, BadFilesLogPathAndReasonAndGiveSilence) {
  pitmaw::testing::TempDir dir;
  const auto broken = dir.path() / "broken.wav";
  {
    WavBuilder w;
    w.samples = {1, 2, 3, 4};
    w.bits = 24;
    const auto bytes = w.Bytes();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadWav opens it.
    std::ofstream(broken, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  engine::LogCapture log;
  const auto clip = engine::AudioClip::LoadWav(broken);
  ASSERT_TRUE(clip);
  EXPECT_TRUE(clip->empty());
  EXPECT_FLOAT_EQ(clip->length(), 0.0f);
  EXPECT_TRUE(log.Contains(broken.string()));
  EXPECT_TRUE(log.Contains("24-bit samples"));

  const auto missing = engine::AudioClip::LoadWav(dir.path() / "nope.wav");
  EXPECT_TRUE(missing->empty());
  EXPECT_TRUE(log.Contains((dir.path() / "nope.wav").string()));

  EXPECT_TRUE(engine::AudioClip::Load("../../etc/passwd")->empty());
  // Checking the reason shows that the path itself was refused, not that some file failed to
  // decode.
  EXPECT_TRUE(log.Contains("not a usable resource path"));
}

TEST(AudioClipLoad, ResourcePathsReadTheDataFolderAndShareTheClip) {
  engine::LogCapture log;
  const auto coin = engine::AudioClip::Load("audio/Coin");
  ASSERT_FALSE(coin->empty()) << "data root: " << engine::Resources::DataRoot();
  EXPECT_EQ(coin->name(), "Coin");
  EXPECT_EQ(coin->frequency(), 22050);
  // coin keeps the first clip alive, so equal pointers mean that the second load returned the same
  // object and did not decode the file again.
  EXPECT_EQ(engine::AudioClip::Load("audio/Coin").get(), coin.get());
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
