#pragma once
// Reaches into a save file with SQLite itself, as another program (or a damaged disk) would.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace pitmaw_test {

// Runs `pragma` (or any statement) on the database at `file`.
inline void SetPragma(const std::filesystem::path& file, const std::string& pragma) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

}  // namespace pitmaw_test
