// The save store's values. First byte 0: the rest is a legacy preference file, read and written
// back. Otherwise the rest is a list of operations (saves of every type, deletes, batches) on a
// store, checked against a plain map: whatever was saved must read back exactly.
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/storage/LegacyPreferences.h"
#include "engine/storage/TypedStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Decodes values from the fuzz input. Byte yields 0 past the end, so an input that stops in the
// middle of an operation still decodes to a complete one.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : _data(data), _size(size) {}
  [[nodiscard]] bool empty() const { return _at >= _size; }
  uint8_t Byte() { return _at < _size ? _data[_at++] : 0; }
  // The first byte is the most significant: six zeros followed by 1 and 2 give 258.
  int64_t Int() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | Byte();
    return static_cast<int64_t>(v);
  }
  std::string Text() {
    const size_t n = std::min<size_t>(Byte(), _size - std::min(_at, _size));
    std::string s(reinterpret_cast<const char*>(_data + _at), n);
    _at += n;
    return s;
  }

 private:
  const uint8_t* _data;
  size_t _size;
  size_t _at = 0;
};

using Value = std::variant<int32_t, int64_t, std::string, bool, double, std::vector<int32_t>>;

// A trap also fires in builds where assert is compiled out, and the fuzzer sees it as a crash.
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The input may be any bytes, so nothing is expected of its entries; the check is that the file
// written back can be read again.
void FuzzLegacy(const uint8_t* data, size_t size) {
  const std::filesystem::path file = pitmaw::fuzz::DataRoot() / "prefs.txt";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::LegacyPreferences prefs(file);
  prefs.SetInt("fuzz", 1);  // writes every entry back
  // A second object reads the file anew, so the check covers what was written and not the first
  // object's memory.
  engine::LegacyPreferences again(file);
  Check(again.GetInt("fuzz") == 1);
}

void FuzzStore(Reader in) {
  auto store = engine::TypedStore::OpenInMemory();
  // Holds one value for each key. Saving a key again with another type replaces the old value
  // here, so only the last type is checked at the end.
  std::map<std::string, Value> expected;
  int batches = 0;
  while (!in.empty()) {
    const uint8_t op = in.Byte();
    // Short keys collide more often, which exercises overwriting and deleting. The input consumed
    // is still the full text.
    const std::string key = in.Text().substr(0, 8);
    switch (op % 10) {
      case 0: {
        // Keeps the low 32 bits, though eight bytes of input are used up.
        const auto v = static_cast<int32_t>(in.Int());
        store->SetInt(key, v);
        expected[key] = v;
        break;
      }
      case 1: {
        const int64_t v = in.Int();
        store->SetLong(key, v);
        expected[key] = v;
        break;
      }
      case 2: {
        std::string v = in.Text();
        store->SetString(key, v);
        expected[key] = std::move(v);
        break;
      }
      case 3: {
        const bool v = (in.Byte() & 1) != 0;
        store->SetBool(key, v);
        expected[key] = v;
        break;
      }
      case 4: {
        const int64_t bits = in.Int();
        double v = 0;
        // Copying the bits lets any pattern through, including infinities and NaNs.
        std::memcpy(&v, &bits, sizeof v);
        store->SetDouble(key, v);
        expected[key] = v;
        break;
      }
      case 5: {
        // At most 15 elements; those past the end of the input become 0.
        std::vector<int32_t> v(in.Byte() % 16);
        for (auto& e : v) e = static_cast<int32_t>(in.Int());
        store->SetIntList(key, v);
        expected[key] = std::move(v);
        break;
      }
      case 6:
        store->Delete(key);
        expected.erase(key);
        break;
      case 7:
        store->BeginBatch();
        ++batches;
        break;
      case 8:
        // Ends a batch only if one is open, so the calls stay paired. Batches may nest.
        if (batches > 0) {
          store->EndBatch();
          --batches;
        }
        break;
      default:
        (void)store->GetString(key);  // a read of any type, possibly the wrong one
        break;
    }
  }
  while (batches-- > 0) store->EndBatch();
  for (const auto& [key, value] : expected) {
    // A variant holds one type at a time, so just one of these tests applies to each key.
    if (const auto* i = std::get_if<int32_t>(&value)) Check(store->GetInt(key) == *i);
    if (const auto* l = std::get_if<int64_t>(&value)) Check(store->GetLong(key) == *l);
    if (const auto* s = std::get_if<std::string>(&value)) Check(store->GetString(key) == *s);
    if (const auto* b = std::get_if<bool>(&value)) Check(store->GetBool(key) == *b);
    if (const auto* d = std::get_if<double>(&value)) {
      const std::optional<double> got = store->GetDouble(key);
      Check(got && std::memcmp(&*got, d, sizeof *d) == 0);  // bit for bit, NaNs included
    }
    if (const auto* list = std::get_if<std::vector<int32_t>>(&value)) Check(store->GetIntList(key) == *list);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pitmaw::fuzz::Setup();
  // The first byte selects the test, so an empty input has nothing to run.
  if (size == 0) return 0;
  if (data[0] == 0)
    FuzzLegacy(data + 1, size - 1);
  else
    FuzzStore(Reader(data + 1, size - 1));
  return 0;
}
