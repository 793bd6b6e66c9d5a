/*
 * Checks typed reads from one shared in-memory JSON document. Good fields come back converted and
 * leave the log empty; bad ones give the caller's default and one log line with the document's
 * label and the field's path. Nested objects and array elements are read through readers of their
 * own that carry the path along, so a bad value deep inside is still named from the top.
 */
#include "engine/resources/JsonReader.h"

#include "engine/resources/JsonDocument.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

using engine::JsonDocument;
using engine::JsonReader;

// "huge" is above the 32-bit maximum of 2147483647, so it fits Int64 but overflows Int; 3.0 and
// 3.5 separate integral numbers from fractional ones.
const JsonDocument kDoc = JsonDocument::parse(R"({
  "speed": 2.5, "count": 7, "whole": 3.0, "half": 3.5, "huge": 5000000000, "flag": true,
  "name": "hole", "pos": [1, 2, 3], "size": {"x": 4, "y": 5}, "tint": "#FF8000", "fade": [0, 0, 1, 0.5],
  "skins": [{"id": 1}, {"id": "two"}], "nested": {"inner": {"depth": 2}}
})");

TEST(JsonReader, ReadsTypedFields) {
  JsonReader r(kDoc, "scene/Hole");
  engine::LogCapture log;
  EXPECT_FLOAT_EQ(r.Float("speed", 1, 0, 10), 2.5f);
  EXPECT_EQ(r.Int("count", 0), 7);
  EXPECT_EQ(r.Int("whole", 0), 3) << "an integral number reads as an int";
  EXPECT_EQ(r.Int64("huge", 0), 5000000000);
  EXPECT_TRUE(r.Bool("flag", false));
  EXPECT_EQ(r.String("name", ""), "hole");
  EXPECT_EQ(r.Vec3("pos", {}), engine::Vector3(1, 2, 3));
  EXPECT_EQ(r.Vec2("size", {}), engine::Vector2(4, 5));
  EXPECT_EQ(r.Color("tint", {}), engine::Color::FromHex(0xFF8000));
  EXPECT_EQ(r.Color("fade", {}), (engine::Color{0, 0, 1, 0.5f}));
  EXPECT_EQ(r.Object("nested").Object("inner").Int("depth", 0), 2);
  EXPECT_TRUE(log.Lines().empty()) << "good fields log nothing";
}

TEST(JsonReader, BadFieldsLogFileAndFieldAndReturnTheDefault) {
  JsonReader r(kDoc, "scene/Hole");
  struct Case {
    const char* what;
    std::function<bool()> readsDefault;
    const char* field;
  };
  // A default comes back as given and a bad value is not clamped: "count" is 7, below 10, and
  // yields 1 although 1 is below 10 too; "speed" is 2.5 with a maximum of 2 and yields 1, not 2.
  const std::vector<Case> cases = {
      {"missing", [&] { return r.Float("nope", 1.5f) == 1.5f; }, "'nope'"},
      {"string for float", [&] { return r.Float("name", 1.5f) == 1.5f; }, "'name'"},
      {"above max", [&] { return r.Float("speed", 1.0f, 0, 2) == 1.0f; }, "'speed'"},
      {"below min", [&] { return r.Int("count", 1, 10, 20) == 1; }, "'count'"},
      {"fraction for int", [&] { return r.Int("half", 4) == 4; }, "'half'"},
      {"int overflow", [&] { return r.Int("huge", 4) == 4; }, "'huge'"},
      {"number for bool", [&] { return r.Bool("count", true); }, "'count'"},
      {"bad colour", [&] { return r.Color("name", engine::Color{}) == engine::Color{}; }, "'name'"},
      {"short vector", [&] { return r.Vec3("size", engine::Vector3(9)) == engine::Vector3(9); }, "'size'"},
      {"nested path", [&] { return r.Array("skins")[1].Int("id", 0) == 0; }, "'skins[1].id'"},
      {"deep missing", [&] { return r.Object("nested").Object("inner").Int("gone", 6) == 6; },
       "'nested.inner.gone'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture per case keeps the count of one line below to that case's read.
    engine::LogCapture log;
    EXPECT_TRUE(c.readsDefault());
    // An assert, not an expect, because the messages below index Lines()[0].
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("scene/Hole")) << log.Lines()[0];
    EXPECT_TRUE(log.Contains(c.field)) << log.Lines()[0];
  }
}

TEST(JsonReader, ArraysAndAbsentDocuments) {
  JsonReader r(kDoc, "scene/Hole");
  const auto skins = r.Array("skins");
  ASSERT_EQ(skins.size(), 2u);
  EXPECT_EQ(skins[0].Int("id", 0), 1);

  engine::LogCapture log;
  EXPECT_TRUE(r.Array("speed").empty());
  EXPECT_TRUE(log.Contains("'speed' should be an array"));
  EXPECT_FALSE(r.Object("speed").valid());

  // The failed load already reported the file; a reader over nothing stays quiet.
  log.Clear();
  JsonReader none(nullptr, "scene/Missing");
  EXPECT_EQ(none.Int("count", 42), 42);
  EXPECT_TRUE(none.Array("skins").empty());
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
