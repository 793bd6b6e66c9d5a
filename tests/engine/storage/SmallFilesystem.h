#pragma once
// A small tmpfs mounted on a fresh folder, for tests of full storage and read-only saves. Needs
// the right to mount (root, as CI runs); without it `mounted()` is false and the test skips.
#include <sys/mount.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/engine/storage/TempSaveDir.h"

namespace pitmaw_test {

class SmallFilesystem {
 public:
  // `bytes` of space and `inodes` files and folders at most.
  SmallFilesystem(size_t bytes, size_t inodes) {
    const std::string options = "size=" + std::to_string(bytes) + ",nr_inodes=" + std::to_string(inodes);
    _mounted = ::mount("tmpfs", _dir.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallFilesystem() {
    for (const auto& file : _binds) ::umount2(file.c_str(), MNT_DETACH);
    if (_mounted) ::umount2(_dir.path().c_str(), MNT_DETACH);
  }
  SmallFilesystem(const SmallFilesystem&) = delete;
  SmallFilesystem& operator=(const SmallFilesystem&) = delete;

  [[nodiscard]] bool mounted() const { return _mounted; }
  [[nodiscard]] const std::filesystem::path& root() const { return _dir.path(); }

  // Takes every free byte (one big file) and, with `inodes`, every free inode (empty files).
  void Fill(bool inodes) {
    {
      std::ofstream filler(root() / "filler", std::ios::binary);
      const std::string block(4096, 'f');
      while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
      }
    }
    if (!inodes) return;
    for (int i = 0;; ++i) {
      std::ofstream empty(root() / ("inode" + std::to_string(i)));
      if (!empty) break;
    }
  }
  // Gives back what Fill took.
  void Free() {
    for (const auto& entry : std::filesystem::directory_iterator(root())) {
      const std::string name = entry.path().filename().string();
      if (name == "filler" || name.rfind("inode", 0) == 0) std::filesystem::remove(entry.path());
    }
  }
  // The whole filesystem read-only, or writable again.
  bool SetReadOnly(bool readOnly) {
    return ::mount(nullptr, root().c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
  }
  // One file read-only, its folder still writable (a bind mount over the file).
  bool MakeFileReadOnly(const std::filesystem::path& file) {
    if (::mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    _binds.push_back(file);
    return ::mount(nullptr, file.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  void MakeFileWritable(const std::filesystem::path& file) {
    ::umount2(file.c_str(), MNT_DETACH);
    std::erase(_binds, file);
  }

 private:
  TempSaveDir _dir;
  bool _mounted = false;
  std::vector<std::filesystem::path> _binds;
};

}  // namespace pitmaw_test
