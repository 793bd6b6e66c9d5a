/*
 * Keeps preferences in a sorted map that is filled from a text file at construction and written
 * back whole after a change. Getters look only at the map. Setters change the map before calling
 * Write, so a new value can be read even when the disk refuses it. Read and Write must agree on
 * the line format, with Escape and Unescape as exact opposites.
 */
#include "engine/storage/LegacyPreferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "# pitmaw preferences 1\n";

// Appends to out. With raw tabs and line ends gone from keys and values, Read can split on them
// without looking at escapes.
void Escape(std::string_view text, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Steps to the character after the backslash; a backslash at the very end has none, so the
    // text is malformed.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// The whole text as a 32-bit integer, or nullopt.
std::optional<int32_t> ParseInt(std::string_view text) {
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first character that does not fit, so "42x" is caught by the end check,
  // while 2147483648 is caught by ec as out of range.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A single write may take only part of the data, so this loops until nothing is left. On failure
// errno is left for the caller to report.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

LegacyPreferences::LegacyPreferences(fs::path file) : _file(std::move(file)) { Read(); }

void LegacyPreferences::Read() {
  std::ifstream in(_file, std::ios::binary);
  if (!in) {
    std::error_code ec;
    // A missing file is normal and simply means an empty store; only one that exists but will not
    // open is logged.
    if (fs::exists(_file, ec))
      LogError("Legacy preferences '{}': cannot be read; starting empty", _file.string());
    return;
  }
  std::string line;
  // Comments and skipped lines are not kept in _entries, so the next Write leaves them out of the
  // file.
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a file edited on another system
    if (line.empty() || line.front() == '#') continue;

    auto skip = [&](std::string_view why) {
      LogWarning("Legacy preferences '{}' line {}: {}; line skipped", _file.string(), lineNumber, why);
    };
    std::string_view rest = line;
    size_t tab1 = rest.find('\t');
    // Without a first tab, npos is passed on, because npos + 1 would wrap to 0 and search from the
    // start again.
    size_t tab2 = tab1 == std::string_view::npos ? tab1 : rest.find('\t', tab1 + 1);
    // Exactly two tabs must be present. In "i", tab, "coins", tab, "5" they sit at 1 and 7, so the
    // key is the 5 characters from 2 and the value starts at 8.
    if (tab2 == std::string_view::npos || rest.find('\t', tab2 + 1) != std::string_view::npos) {
      skip("expected three tab-separated fields (type, key, value)");
      continue;
    }
    std::string_view marker = rest.substr(0, tab1);
    std::optional<std::string> key = Unescape(rest.substr(tab1 + 1, tab2 - tab1 - 1));
    std::string_view rawValue = rest.substr(tab2 + 1);
    if (!key) {
      skip("bad escape in the key");
      continue;
    }
    if (marker == "i") {
      std::optional<int32_t> value = ParseInt(rawValue);
      if (!value) {
        skip("the value is not a 32-bit integer");
        continue;
      }
      _entries.insert_or_assign(std::move(*key), *value);
    } else if (marker == "s") {
      std::optional<std::string> value = Unescape(rawValue);
      if (!value) {
        skip("bad escape in the value");
        continue;
      }
      _entries.insert_or_assign(std::move(*key), std::move(*value));
    } else {
      skip("unknown type marker (expected \"i\" or \"s\")");
    }
  }
}

// Builds the full text, writes it to a temporary file and renames that over the real one. A store
// without a file, or a detached one, reports success without writing or calling the listener.
bool LegacyPreferences::Write() const {
  if (_file.empty() || _detached) return true;
  std::string text(kHeader);
  for (const auto& [key, value] : _entries) {
    text += std::holds_alternative<int32_t>(value) ? "i\t" : "s\t";
    Escape(key, text);
    text += '\t';
    if (const auto* number = std::get_if<int32_t>(&value)) {
      text += std::to_string(*number);
    } else {
      Escape(std::get<std::string>(value), text);
    }
    text += '\n';
  }

  // Unique per process and write, so two writers never share a half-written file.
  static uint64_t writes = 0;
  // The temporary file sits in the same folder, since rename can replace a file in one step only
  // within one file system.
  fs::path temp = _file;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++writes);
  auto fail = [&](std::string_view step) {
    LogError("Legacy preferences '{}': cannot {} ({}); the change holds until the game closes",
             _file.string(), step, std::strerror(errno));
    return false;
  };
  std::error_code ec;
  // The error is not checked here: if the folder is still missing, the open below fails and
  // reports it.
  if (!_file.parent_path().empty()) fs::create_directories(_file.parent_path(), ec);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("create the temporary file");
  // The data must be on disk before the rename, or a power cut could leave the real name on an
  // incomplete file.
  bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  // close and unlink may change errno, which fail reads for its message, so the first error is
  // kept and put back.
  int savedErrno = errno;
  ::close(fd);
  if (!written) {
    errno = savedErrno;
    ::unlink(temp.c_str());
    return fail("write the temporary file");
  }
  if (::rename(temp.c_str(), _file.c_str()) != 0) {
    savedErrno = errno;
    ::unlink(temp.c_str());
    errno = savedErrno;
    return fail("replace the file");
  }
  // The rename itself must reach the disk, or a power cut could bring the old file back.
  fs::path dir = _file.parent_path().empty() ? fs::path(".") : _file.parent_path();
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so failing to open the folder does not turn the write into a
  // failure.
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  if (_onWritten) _onWritten();
  return true;
}

bool LegacyPreferences::HasKey(std::string_view key) const { return _entries.find(key) != _entries.end(); }

std::optional<LegacyPreferences::Kind> LegacyPreferences::KindOf(std::string_view key) const {
  auto it = _entries.find(key);
  if (it == _entries.end()) return std::nullopt;
  return std::holds_alternative<int32_t>(it->second) ? Kind::Int : Kind::String;
}

std::optional<int32_t> LegacyPreferences::GetInt(std::string_view key) const {
  auto it = _entries.find(key);
  if (it == _entries.end()) return std::nullopt;
  if (const auto* number = std::get_if<int32_t>(&it->second)) return *number;
  const std::string& text = std::get<std::string>(it->second);
  // Only the exact decimal form reads back, so no text is ever lost by taking it as a number.
  std::optional<int32_t> parsed = ParseInt(text);
  // "007" parses as 7 but prints as "7", so it stays text and yields nullopt.
  if (parsed && std::to_string(*parsed) == text) return parsed;
  // emplace reports true only on the first insertion, which limits the warning to one per key.
  if (_warnedKeys.emplace(key).second) {
    LogWarning("Legacy preferences '{}': key '{}' holds the text \"{}\", not an integer", _file.string(), key,
               text);
  }
  return std::nullopt;
}

std::optional<std::string> LegacyPreferences::GetString(std::string_view key) const {
  auto it = _entries.find(key);
  if (it == _entries.end()) return std::nullopt;
  if (const auto* number = std::get_if<int32_t>(&it->second)) return std::to_string(*number);
  return std::get<std::string>(it->second);
}

bool LegacyPreferences::SetInt(std::string_view key, int32_t value) {
  _entries.insert_or_assign(std::string(key), value);
  return Write();
}

bool LegacyPreferences::SetString(std::string_view key, std::string_view value) {
  _entries.insert_or_assign(std::string(key), std::string(value));
  // The key holds new text now, so it may be warned about once more.
  _warnedKeys.erase(std::string(key));
  return Write();
}

bool LegacyPreferences::DeleteKey(std::string_view key) {
  auto it = _entries.find(key);
  if (it == _entries.end()) return true;
  _entries.erase(it);
  return Write();
}

}  // namespace engine
