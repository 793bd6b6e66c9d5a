/*
 * Checks a text-backed key/value store by driving it through a real file in a temporary folder.
 * Changes go in through the setters and DeleteKey, and are then checked through the same object,
 * through a second store built on the same path, or in the raw bytes. Log captures are created
 * just before the calls they watch, so the message counts cover those calls alone.
 */
#include "engine/storage/LegacyPreferences.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/storage/TempSaveDir.h"

namespace {

using engine::LegacyPreferences;
using pitmaw_test::ReadBytes;
using pitmaw_test::TempSaveDir;
using pitmaw_test::WriteBytes;

TEST(LegacyPreferences, EntriesWithAwkwardTextSurviveReopen) {
  TempSaveDir dir;
  const std::string key = "a\tb\\n\nc\r";
  // The literal has 17 characters, so a length of 18 also takes its terminating zero. The value
  // therefore holds an embedded NUL as well as a newline, tab, backslash, carriage return and
  // non-ASCII text.
  const std::string value = std::string("line1\nline2\t\\end\r", 18) + "é";
  {
    LegacyPreferences prefs(dir / "prefs.txt");
    EXPECT_TRUE(prefs.SetInt("Level", -42));
    EXPECT_TRUE(prefs.SetString(key, value));
    EXPECT_TRUE(prefs.SetString("", ""));
  }
  // The first store's scope has ended, so these values can only come from the file.
  LegacyPreferences prefs(dir / "prefs.txt");
  EXPECT_EQ(prefs.GetInt("Level"), -42);
  EXPECT_EQ(prefs.KindOf("Level"), LegacyPreferences::Kind::Int);
  EXPECT_EQ(prefs.GetString(key), value);
  EXPECT_EQ(prefs.KindOf(key), LegacyPreferences::Kind::String);
  EXPECT_TRUE(prefs.HasKey(""));
  EXPECT_FALSE(prefs.HasKey("absent"));
  EXPECT_EQ(dir.FilesStartingWith("prefs.txt.tmp").size(), 0u);  // the temporary file was renamed
}

TEST(LegacyPreferences, MalformedLinesAreSkippedAndNamed) {
  TempSaveDir dir;
  WriteBytes(dir / "prefs.txt",
             "# pitmaw preferences 1\n"
             "i\tLevel\t12\n"         // 2
             "x\tWhat\t1\n"           // 3: unknown marker
             "i\tCoins\tlots\n"       // 4: not a number
             "i\tBig\t99999999999\n"  // 5: out of 32-bit range
             "s\tShort\n"             // 6: two fields
             "s\tEsc\\q\tv\n"         // 7: bad escape in the key
             "s\tName\tAda\r\n"       // 8: a CRLF ending is fine
             "\n"
             "s\tTrail\tx\\\n");  // 10: escape cut off
  engine::LogCapture log;
  LegacyPreferences prefs(dir / "prefs.txt");
  EXPECT_EQ(prefs.GetInt("Level"), 12);
  EXPECT_EQ(prefs.GetString("Name"), "Ada");
  for (const char* key : {"What", "Coins", "Big", "Short", "Esc\\q", "Trail"})
    EXPECT_FALSE(prefs.HasKey(key)) << key;
  for (int line : {3, 4, 5, 6, 7, 10}) {
    EXPECT_TRUE(log.Contains((dir / "prefs.txt").string() + "' line " + std::to_string(line) + ":")) << line;
  }
  EXPECT_EQ(log.Count("line skipped"), 6u);
}

TEST(LegacyPreferences, ReadsConvertOnlyWithoutLoss) {
  TempSaveDir dir;
  LegacyPreferences prefs(dir / "prefs.txt");
  prefs.SetInt("n", 1500);
  prefs.SetString("text42", "42");
  prefs.SetString("padded", "042");
  prefs.SetString("word", "abc");
  EXPECT_EQ(prefs.GetString("n"), "1500");
  EXPECT_EQ(prefs.GetInt("text42"), 42);
  engine::LogCapture log;
  EXPECT_EQ(prefs.GetInt("padded"), std::nullopt);  // "042" would come back as "42"
  EXPECT_EQ(prefs.GetInt("padded"), std::nullopt);
  EXPECT_EQ(prefs.GetInt("word"), std::nullopt);
  // Three failed reads touch two keys, and the repeated read of "padded" adds no second message.
  EXPECT_EQ(log.Count("not an integer"), 2u);  // once per key
  EXPECT_EQ(prefs.GetInt("absent"), std::nullopt);
  EXPECT_EQ(prefs.GetString("absent"), std::nullopt);
}

TEST(LegacyPreferences, DeleteIsWrittenAtOnce) {
  TempSaveDir dir;
  LegacyPreferences prefs(dir / "prefs.txt");
  prefs.SetInt("a", 1);
  prefs.SetInt("b", 2);
  EXPECT_TRUE(prefs.DeleteKey("a"));
  // Deleting a key that does not exist counts as success.
  EXPECT_TRUE(prefs.DeleteKey("absent"));
  // Read while the store is still open, so the delete cannot be waiting for the destructor to
  // write it.
  EXPECT_EQ(ReadBytes(dir / "prefs.txt"), "# pitmaw preferences 1\ni\tb\t2\n");
  LegacyPreferences reread(dir / "prefs.txt");
  EXPECT_FALSE(reread.HasKey("a"));
  EXPECT_EQ(reread.GetInt("b"), 2);
}

TEST(LegacyPreferences, DetachedStoreLeavesTheFileAlone) {
  TempSaveDir dir;
  LegacyPreferences prefs(dir / "prefs.txt");
  prefs.SetInt("Level", 5);
  const std::string before = ReadBytes(dir / "prefs.txt");
  prefs.DetachFromFile();
  // Once detached, changes still succeed and show in memory, while the file keeps its earlier
  // bytes.
  EXPECT_TRUE(prefs.DeleteKey("Level"));
  EXPECT_TRUE(prefs.SetInt("Other", 1));
  EXPECT_FALSE(prefs.HasKey("Level"));
  EXPECT_EQ(ReadBytes(dir / "prefs.txt"), before);
}

TEST(LegacyPreferences, UnwritableFileKeepsTheChangeInMemoryAndSaysSo) {
  TempSaveDir dir;
  // A regular file stands where the folder should be, so nothing can be created beneath it, even
  // when the tests run as root.
  WriteBytes(dir / "file", "x");
  LegacyPreferences prefs(dir / "file" / "prefs.txt");
  engine::LogCapture log;
  EXPECT_FALSE(prefs.SetInt("a", 1));
  EXPECT_EQ(prefs.GetInt("a"), 1);
  EXPECT_TRUE(log.Contains("cannot create the temporary file"));
}

}  // namespace
