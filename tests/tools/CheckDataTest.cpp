// checkdata on copies of data/ with one fault each: every fault is reported with its file, and
// the shipped data has none.
#include "tools/checkdata/DataCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "engine/resources/Resources.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as they are, so only the intended text changes. A file that
// cannot be opened reads as an empty string.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

struct Fault {
  const char* name;
  std::function<void(const fs::path& data)> apply;
  const char* reported;  // a piece of the problem line
};

// GoogleTest finds this overload through the type's namespace and prints the name in failure
// messages instead of raw bytes.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

// Faults are made by text replacement in the copied files. If a pattern no longer matches, the
// file stays as it was and the test fails for lack of the expected problem.
const Fault kFaults[] = {
    {"LevelZeroWithoutWeapons",
     [](const fs::path& data) {
       const fs::path file = data / "levelPatterns/Level_0.json";
       // Renaming the key keeps the JSON well formed, so the level loads but has no weapons.
       Write(file, std::regex_replace(Read(file), std::regex("\"weapons\""), "\"unused\""));
     },
     "Level_0.json: level 0 has no weapon"},
    {"LevelZeroWeaponTooBigForANewHole",
     [](const fs::path& data) {
       const fs::path file = data / "levelPatterns/Level_0.json";
       Write(file, std::regex_replace(Read(file), std::regex("\"type\": \"Bullet\""), "\"type\": \"Nuke\""));
     },
     "level 0 could not be finished"},
    {"HugeNumberInATemplate",
     [](const fs::path& data) {
       const fs::path file = data / "templates/Barrel.json";
       // 1e400 is beyond the largest double, about 1.8e308.
       Write(file, std::regex_replace(Read(file), std::regex("\"mass\": [0-9.]+"), "\"mass\": 1e400"));
     },
     "templates/Barrel.json"},
    {"MissingTemplate", [](const fs::path& data) { fs::remove(data / "templates/Crate.json"); },
     "\"Crate\" has no template"},
    {"BadTuningField",
     [](const fs::path& data) {
       const fs::path file = data / "scene/GameManager.json";
       Write(file, std::regex_replace(Read(file), std::regex("\"time\": [0-9.]+"), "\"time\": -4"));
     },
     "GameManager.json: field 'time'"},
};

// The TEST_F cases use this fixture without a parameter, so GetParam must stay out of SetUp and
// TearDown.
class CheckData : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    // The root is remembered before the checks run, so TearDown can put it back for the tests that
    // follow.
    _previous = engine::Resources::DataRoot();
    fs::copy(_previous, data.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  void TearDown() override { engine::Resources::SetDataRoot(_previous); }

  pitmaw::testing::TestWorld world;
  pitmaw::testing::TempDir data;

 private:
  fs::path _previous;
};

TEST_P(CheckData, ReportsTheFaultWithItsFile) {
  GetParam().apply(data.path());
  const pitmaw::checkdata::Report report = pitmaw::checkdata::CheckDataFolder(data.path());
  bool found = false;
  std::string all;
  for (const std::string& p : report.problems) {
    // One fault may cause several problem lines, so a match in any of them is enough; all are
    // joined for the failure message.
    found |= p.find(GetParam().reported) != std::string::npos;
    all += p + "\n";
  }
  EXPECT_TRUE(found) << all;
}

// The fault names become parts of test names, so they may hold only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Faults, CheckData, ::testing::ValuesIn(kFaults),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CheckData, TheShippedDataHasNoProblem) {
  const pitmaw::checkdata::Report report = pitmaw::checkdata::CheckDataFolder(data.path());
  // A folder that was not read would also show no problems, so the file count proves that the
  // check had data to work on.
  EXPECT_GT(report.files, 50);
  for (const std::string& p : report.problems) ADD_FAILURE() << p;
}

TEST_F(CheckData, ARemoteConfigurationIsCheckedAsTheGameReadsIt) {
  Write(data.path() / "remote.json", R"({"F_HOLE_SPEED": 0, "I_REVIVE_DURATION": "five"})");
  const pitmaw::checkdata::Report report = pitmaw::checkdata::CheckRemoteConfig(data.path() / "remote.json");
  ASSERT_EQ(report.problems.size(), 2u);
}

}  // namespace
