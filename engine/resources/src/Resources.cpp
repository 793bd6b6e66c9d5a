/*
 * Finds data files under one root folder and parses JSON resources, sharing each parsed document
 * between callers. LoadJson looks in the cache first, then goes through Resolve, a file read and
 * ParseJson, and stores only successes, so a failed load is tried again on the next call. The root
 * and the cache live in one shared state, and changing the root empties the cache.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path DefaultDataRoot() {
  // An empty variable counts as unset. The folder it names is not checked here, so a wrong one
  // shows up only when a file fails to open.
  if (const char* env = std::getenv("PITMAW_DATA_DIR"); env != nullptr && *env != '\0') return fs::path(env);
#ifdef PITMAW_SOURCE_DIR
  {
    std::error_code ec;
    fs::path source = fs::path(PITMAW_SOURCE_DIR) / "data";
    // The error_code overload gives false on a filesystem error instead of throwing, so the
    // relative fallback is used.
    if (fs::is_directory(source, ec)) return source;
  }
#endif
  return fs::path("data");
}

struct ResourceState {
  std::optional<fs::path> root;
  // The transparent std::less<> lets a string_view be looked up without building a std::string.
  std::map<std::string, std::shared_ptr<const JsonDocument>, std::less<>> cache;
};

ResourceState& State() {
  static ResourceState state;
  return state;
}

// A resource path is a relative path of plain names separated by '/'.
bool IsSafeResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    // Compares whole segments: "a/../b" is refused, while "a..b" passes.
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// The deepest nesting of brackets in `text`, outside strings and comments; stops counting once
// past `limit`.
int NestingDepth(std::string_view text, bool comments, int limit) {
  int depth = 0;
  int deepest = 0;
  for (size_t i = 0; i < text.size() && deepest <= limit; ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      // Lands on the closing '/', which the loop's ++i then steps over; an unterminated comment
      // ends the scan.
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

bool Resources::ParseJson(std::string_view text, JsonDocument& out, std::string& error, bool allowComments) {
  // Checked before parsing, so too deep a text never reaches the parser. The scan stops at limit +
  // 1, which is enough for this comparison.
  if (NestingDepth(text, allowComments, kMaxJsonDepth) > kMaxJsonDepth) {
    error = fmt::format("nests arrays and objects deeper than {} levels", kMaxJsonDepth);
    return false;
  }
  try {
    // A throwing parse leaves `out` as it was.
    out = JsonDocument::parse(text, nullptr, /*allow_exceptions=*/true, allowComments);
  } catch (const JsonDocument::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

const fs::path& Resources::DataRoot() {
  auto& state = State();
  // Chosen on first use and then kept, so later changes to the environment have no effect.
  if (!state.root) state.root = DefaultDataRoot();
  return *state.root;
}

void Resources::SetDataRoot(fs::path root) {
  auto& state = State();
  state.root = std::move(root);
  // Cached documents came from the old root. Callers still holding one keep it alive through their
  // shared_ptr.
  state.cache.clear();
}

std::optional<fs::path> Resources::Resolve(std::string_view resourcePath, std::string_view extension) {
  if (!IsSafeResourcePath(resourcePath)) {
    LogError(
        "Resource path \"{}\" is refused: it must be a relative path under the data folder, without \"..\"",
        resourcePath);
    return std::nullopt;
  }
  std::string file(resourcePath);
  // "a" and "a.json" both give "a.json".
  if (!extension.empty() && !file.ends_with(extension)) file += extension;
  return DataRoot() / file;
}

std::shared_ptr<const JsonDocument> Resources::LoadJson(std::string_view resourcePath) {
  auto& state = State();
  if (auto it = state.cache.find(resourcePath); it != state.cache.end()) return it->second;

  const auto file = Resolve(resourcePath, ".json");
  if (!file) return nullptr;
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    LogError("Resource \"{}\" not found: cannot open {}", resourcePath, file->string());
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    LogError("Resource \"{}\": reading {} failed", resourcePath, file->string());
    return nullptr;
  }
  // Comments are allowed so designers can annotate tuning tables.
  JsonDocument doc;
  std::string error;
  if (!ParseJson(text.str(), doc, error, /*allowComments=*/true)) {
    LogError("Resource \"{}\": {} is not valid JSON ({})", resourcePath, file->string(), error);
    return nullptr;
  }
  auto shared = std::make_shared<const JsonDocument>(std::move(doc));
  // Keyed by the path as asked for, so "a" and "a.json" are cached separately.
  state.cache.emplace(std::string(resourcePath), shared);
  return shared;
}

size_t Resources::UnloadUnusedAssets() {
  // A count of 1 means that only the cache holds the document.
  return std::erase_if(State().cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

size_t Resources::CachedCount() { return State().cache.size(); }

}  // namespace engine
