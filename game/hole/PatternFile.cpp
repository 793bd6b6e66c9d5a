/*
 * Adds entries to the lists of a pattern file by splicing text into it instead of parsing and
 * re-serializing, so the existing comments, spacing and order stay. The scanner walks the source
 * once per question and reports byte offsets; AppendToPatternText turns these into insertions
 * against the untouched text and applies them together at the end. Text that does not scan gives
 * nullopt before anything is changed. Reading and writing work on whole files, and a write goes
 * through a temporary file that then replaces the target.
 */
#include "game/hole/PatternFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace pitmaw {
namespace {

// ---- a scanner for pattern files (JSON with // and /* */ comments) ----------------------------

class PatternScanner {
 public:
  explicit PatternScanner(std::string_view text) : _s(text) {}

  // Byte offsets into the scanned text. An end is one past the last character, and npos means
  // there is no such member, so an empty object keeps npos in all four lower fields.
  struct Members {
    size_t open = 0, close = 0;                  // the braces
    size_t first = std::string_view::npos;       // start of the first member's key
    size_t lastEnd = std::string_view::npos;     // end of the last member's value
    size_t valueStart = std::string_view::npos;  // of the member asked for
    size_t valueEnd = std::string_view::npos;
  };
  struct Elements {
    size_t open = 0, close = 0;               // the brackets
    size_t first = std::string_view::npos;    // start of the first element
    size_t lastEnd = std::string_view::npos;  // end of the last element
  };

  // The object starting at `at` (after comments), with the position of member `key`'s value.
  std::optional<Members> Object(size_t at, std::string_view key) {
    // Every call restarts the shared cursor at its own `at`, so one scanner can answer several
    // questions. On success the cursor stands just past the closing brace, which is what lets
    // Value() use this for nested objects.
    _i = at;
    SkipSpace();
    if (Peek() != '{') return std::nullopt;
    Members m;
    m.open = _i++;
    SkipSpace();
    if (Peek() == '}') {
      m.close = _i++;
      return m;
    }
    for (;;) {
      SkipSpace();
      const size_t keyStart = _i;
      std::string name;
      // A key is required here, also after a comma, so a trailing comma before the closing brace
      // makes the scan fail.
      if (!String(&name)) return std::nullopt;
      if (m.first == std::string_view::npos) m.first = keyStart;
      SkipSpace();
      if (Peek() != ':') return std::nullopt;
      ++_i;
      SkipSpace();
      const size_t start = _i;
      if (!Value()) return std::nullopt;
      // There is no early return on a match: the rest must still be scanned to find the closing
      // brace. With a duplicate key the last one wins.
      if (name == key) {
        m.valueStart = start;
        m.valueEnd = _i;
      }
      // Taken before the following space is skipped, so text inserted here lands directly behind
      // the value and ahead of any comment after it.
      m.lastEnd = _i;
      SkipSpace();
      if (Peek() == ',') {
        ++_i;
        continue;
      }
      if (Peek() != '}') return std::nullopt;
      m.close = _i++;
      return m;
    }
  }

  std::optional<Elements> Array(size_t at) {
    _i = at;
    SkipSpace();
    if (Peek() != '[') return std::nullopt;
    Elements e;
    e.open = _i++;
    SkipSpace();
    if (Peek() == ']') {
      e.close = _i++;
      return e;
    }
    for (;;) {
      SkipSpace();
      if (e.first == std::string_view::npos) e.first = _i;
      // Value() consumes nothing on a closing bracket and returns false, so a trailing comma fails
      // here too.
      if (!Value()) return std::nullopt;
      e.lastEnd = _i;
      SkipSpace();
      if (Peek() == ',') {
        ++_i;
        continue;
      }
      if (Peek() != ']') return std::nullopt;
      e.close = _i++;
      return e;
    }
  }

  // Start of the first value after `at`, past comments.
  size_t SkipSpaceFrom(size_t at) {
    _i = at;
    SkipSpace();
    return _i;
  }

 private:
  // The end of the text reads as '\0', which matches none of the expected characters, so callers
  // need no bounds check of their own.
  [[nodiscard]] char Peek() const { return _i < _s.size() ? _s[_i] : '\0'; }

  void SkipSpace() {
    while (_i < _s.size()) {
      const char c = _s[_i];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++_i;
      } else if (c == '/' && _i + 1 < _s.size() && _s[_i + 1] == '/') {
        while (_i < _s.size() && _s[_i] != '\n') ++_i;
      } else if (c == '/' && _i + 1 < _s.size() && _s[_i + 1] == '*') {
        const size_t end = _s.find("*/", _i + 2);
        // An unclosed block comment swallows the rest of the text.
        _i = end == std::string_view::npos ? _s.size() : end + 2;
      } else {
        return;
      }
    }
  }

  // `out` may be null when the string is only skipped. An escape is not decoded, just its
  // backslash dropped: \" does not end the string, and \n in a key is collected as the letter n.
  bool String(std::string* out) {
    if (Peek() != '"') return false;
    ++_i;
    while (_i < _s.size()) {
      const char c = _s[_i++];
      if (c == '"') return true;
      if (c == '\\') {
        if (_i >= _s.size()) return false;
        if (out) out->push_back(_s[_i]);
        ++_i;
      } else if (out) {
        out->push_back(c);
      }
    }
    return false;
  }

  bool Value() {
    const char c = Peek();
    if (c == '"') return String(nullptr);
    if (c == '{') {
      const size_t at = _i;
      return Object(at, {}).has_value();
    }
    if (c == '[') {
      const size_t at = _i;
      return Array(at).has_value();
    }
    // Numbers, true, false and null are taken as one run of characters without checking their
    // form; only an empty run is refused.
    const size_t start = _i;
    while (_i < _s.size() && (std::isalnum(static_cast<unsigned char>(_s[_i])) || _s[_i] == '-' ||
                              _s[_i] == '+' || _s[_i] == '.'))
      ++_i;
    return _i > start;
  }

  std::string_view _s;
  size_t _i = 0;
};

// The spaces and tabs that start the line holding `pos`.
std::string LineIndent(std::string_view text, size_t pos) {
  size_t start = std::min(pos, text.size());
  while (start > 0 && text[start - 1] != '\n') --start;
  size_t end = start;
  while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
  return std::string(text.substr(start, end - start));
}

bool HasNewline(std::string_view text, size_t from, size_t to) {
  return text.substr(from, to - from).find('\n') != std::string_view::npos;
}

// End of the line after `pos` when the rest of it is only spaces or a line comment; else npos.
size_t QuietLineEnd(std::string_view text, size_t pos) {
  // A comma, a block comment or any other text after `pos` gives npos, and so does text that ends
  // in spaces without a newline.
  size_t i = pos;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
  if (i < text.size() && text[i] == '\n') return i;
  if (i + 1 < text.size() && text[i] == '/' && text[i + 1] == '/') {
    const size_t nl = text.find('\n', i);
    return nl == std::string_view::npos ? text.size() : nl;
  }
  return std::string_view::npos;
}

std::string_view SectionKey(PatternSection s) {
  switch (s) {
    case PatternSection::Weapons:
      return "weapons";
    case PatternSection::Keys:
      return "keys";
    case PatternSection::Objects:
      break;
  }
  return "objects";
}

// `at` is an offset in the original text, not in a partly edited one.
struct Insertion {
  size_t at;
  std::string text;
};

// The entries put into the array `e` (line style when the array spans lines, else inline).
void InsertIntoArray(std::string_view text, const PatternScanner::Elements& e, const std::string& keyIndent,
                     const std::vector<const std::string*>& entries, std::vector<Insertion>& out) {
  const std::string indent = e.first != std::string_view::npos ? LineIndent(text, e.first) : keyIndent + "  ";
  std::string lines;
  for (size_t k = 0; k < entries.size(); ++k) lines += (k ? ",\n" : "") + indent + *entries[k];
  if (e.lastEnd != std::string_view::npos) {
    // The style follows the gap between the last element and the bracket: [1, 2] grows to [1, 2,
    // 3], while a bracket on a later line gets one new line per entry.
    if (HasNewline(text, e.lastEnd, e.close)) {
      const size_t lineEnd = QuietLineEnd(text, e.lastEnd);
      // The comma goes right behind the element, not at the end of the line, where a line comment
      // would swallow it: `{a} // note` becomes `{a}, // note` with the new entries below.
      out.push_back({e.lastEnd, ","});
      if (lineEnd != std::string_view::npos) {
        out.push_back({lineEnd, "\n" + lines});
      } else {
        // The rest of the line holds something else, such as a block comment. Everything goes in
        // at the element's end, so that rest ends up behind the last new entry.
        out.push_back({e.lastEnd, "\n" + lines});
      }
    } else {
      std::string inline_;
      for (const auto* entry : entries) inline_ += ", " + *entry;
      out.push_back({e.lastEnd, inline_});
    }
    return;
  }
  // Empty: before a closing bracket on its own line, or opened up when written "[]".
  const size_t closeLineStart = text.rfind('\n', e.close);
  const bool closeOnOwnLine =
      closeLineStart != std::string_view::npos && closeLineStart > e.open &&
      text.substr(closeLineStart + 1, e.close - closeLineStart - 1).find_first_not_of(" \t\r") ==
          std::string_view::npos;
  // Inserting at the start of the bracket's line leaves the bracket's own indent in place. For
  // "[]" the bracket needs a new line and indent: with a key indented by 4, entries get 6 spaces
  // and the bracket 4.
  if (closeOnOwnLine)
    out.push_back({closeLineStart + 1, lines + "\n"});
  else
    out.push_back({e.close, "\n" + lines + "\n" + keyIndent});
}

}  // namespace

// ---- pattern text ------------------------------------------------------------------------------

std::optional<std::string> AppendToPatternText(std::string_view text,
                                               const std::vector<PatternAddition>& additions) {
  PatternScanner scan(text);
  const auto root = scan.Object(0, "template");
  if (!root || root->valueStart == std::string_view::npos) return std::nullopt;
  const auto tmpl = scan.Object(root->valueStart, "");
  if (!tmpl) return std::nullopt;
  if (scan.SkipSpaceFrom(root->close + 1) != text.size()) return std::nullopt;  // text after the root

  std::vector<Insertion> insertions;
  // The order matters when several lists are missing: their insertions share one position and come
  // out in this order.
  for (const PatternSection section :
       {PatternSection::Weapons, PatternSection::Objects, PatternSection::Keys}) {
    std::vector<const std::string*> entries;
    for (const auto& a : additions)
      if (a.section == section) entries.push_back(&a.entry);
    if (entries.empty()) continue;
    // Each section is looked up in the unedited text, so the offsets of all insertions agree with
    // each other. Sections without additions are skipped above and their values are not checked to
    // be lists.
    const auto members = scan.Object(root->valueStart, SectionKey(section));
    if (!members) return std::nullopt;
    if (members->valueStart != std::string_view::npos) {
      const auto array = scan.Array(members->valueStart);
      if (!array) return std::nullopt;  // the section is not a list
      InsertIntoArray(text, *array, LineIndent(text, members->valueStart), entries, insertions);
      continue;
    }
    // No such list yet: a new member at the end of "template".
    const std::string memberIndent = members->first != std::string_view::npos
                                         ? LineIndent(text, members->first)
                                         : LineIndent(text, tmpl->open) + "  ";
    std::string member = "\"" + std::string(SectionKey(section)) + "\": [\n";
    for (size_t k = 0; k < entries.size(); ++k)
      member += (k ? ",\n" : "") + memberIndent + "  " + *entries[k];
    member += "\n" + memberIndent + "]";
    if (members->lastEnd != std::string_view::npos) {
      // The comma follows the last value directly, so a comment behind that value moves behind the
      // new list.
      insertions.push_back({members->lastEnd, ",\n" + memberIndent + member});
    } else {
      insertions.push_back(
          {members->close, "\n" + memberIndent + member + "\n" + LineIndent(text, tmpl->open)});
    }
  }
  // Apply from the back so earlier positions stay valid; equal positions keep their order.
  std::stable_sort(insertions.begin(), insertions.end(),
                   [](const Insertion& a, const Insertion& b) { return a.at > b.at; });
  std::string out(text);
  for (size_t k = 0; k < insertions.size();) {
    // Insertions at one position are joined first. Inserted one by one, each would push the
    // previous one back, and the "," would land after the entries it has to precede.
    size_t j = k;
    std::string joined;
    while (j < insertions.size() && insertions[j].at == insertions[k].at) joined += insertions[j++].text;
    out.insert(insertions[k].at, joined);
    k = j;
  }
  return out;
}

std::string EmptyPatternText(int n) {
  // Doubled braces are fmt's escape for a single one. Each empty list has its closing bracket on
  // its own line, so the first entries are inserted above it with 6 spaces.
  return fmt::format(
      "// Level {0}: made in the level editor.\n"
      "{{\n"
      "  \"template\": {{\n"
      "    \"name\": \"Level_{0}\",\n"
      "    \"position\": [0, 0, 0],\n"
      "    \"weapons\": [\n"
      "    ],\n"
      "    \"objects\": [\n"
      "    ],\n"
      "    \"keys\": [\n"
      "    ]\n"
      "  }}\n"
      "}}\n",
      n);
}

// ---- the file --------------------------------------------------------------------------------------

std::optional<std::string> ReadPatternFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Only a failed open shows in `in`. Copying an empty file sets the fail state on `text` instead,
  // so it is returned as an empty string, which AppendToPatternText then refuses.
  if (!in) return std::nullopt;
  return text.str();
}

bool WritePatternFile(const std::filesystem::path& path, std::string_view text) {
  std::error_code ec;
  // The error is not checked here: without the directory, opening the temporary file fails and is
  // reported below.
  std::filesystem::create_directories(path.parent_path(), ec);
  const auto temp = std::filesystem::path(path.string() + ".tmp");
  {
    // Binary mode keeps line endings as they are in `text`. The enclosing block closes the stream
    // before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered output is pushed out first, so that a write error such as a full disk is seen by
    // the check.
    out.flush();
    if (!out) {
      engine::LogError("Level editor: could not write {}; the pattern file is unchanged", temp.string());
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  // The old file stays whole until this step, which replaces an existing target.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // Logged before the cleanup, because remove() reuses `ec` and would overwrite the reason.
    engine::LogError("Level editor: could not replace {} ({}); the pattern file is unchanged", path.string(),
                     ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace pitmaw
