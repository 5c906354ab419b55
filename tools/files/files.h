// Whole-file reads and atomic writes: output appears under its name only when
// it is complete; a failed or interrupted run leaves no partial file behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/result.h"

namespace pelmor::files {

inline constexpr core::ErrorKind ErrNotFound{"files: no such file"};
inline constexpr core::ErrorKind ErrUnreadable{"files: cannot read file"};
inline constexpr core::ErrorKind ErrTooLarge{"files: file too large"};
inline constexpr core::ErrorKind ErrUnwritable{"files: cannot write file"};
inline constexpr core::ErrorKind ErrExists{"files: file exists"};

// The contents of `path`; files longer than `maxBytes` are refused.
core::Result<std::string> ReadFile(const std::string& path, size_t maxBytes);

// Checks that `path` names a readable regular file, with a message naming it.
core::Error CheckReadable(const std::string& path);

// A hidden temporary file next to its final path. Commit renames it into
// place; destruction without Commit removes it. While it exists, SIGINT,
// SIGTERM and SIGHUP remove it too (see InstallSignalCleanup).
class TempFile {
 public:
  static core::Result<TempFile> Create(const std::string& finalPath);
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  ~TempFile();

  // The open descriptor.
  int Fd() const { return fd_; }
  const std::string& Path() const { return tempPath_; }
  const std::string& FinalPath() const { return finalPath_; }

  // Writes all of `data` at the current position.
  core::Error WriteAll(std::string_view data);
  // Closes the descriptor (if still owned) and renames the file into place.
  core::Error Commit();
  // As Commit, but never replaces a file already there (ErrExists).
  core::Error CommitNew();

 private:
  TempFile(std::string finalPath, std::string tempPath, int fd, int slot);
  void Discard();
  core::Error Close();

  std::string finalPath_;
  std::string tempPath_;
  int fd_ = -1;
  int slot_ = -1;  // index in the signal-cleanup table, or -1
  bool done_ = false;
};

// Checks, without creating anything, that `path` could be written: that it
// is not a folder, that the folders it needs could be made, and, unless
// `replace`, that no file is there yet (ErrExists).
core::Error CheckWritable(const std::string& path, bool replace);

// Writes `data` to `path` through a TempFile.
core::Error WriteFileAtomic(const std::string& path, std::string_view data);

// Installs handlers that remove live temporary files on SIGINT, SIGTERM and
// SIGHUP and then end the process with the signal's default action.
void InstallSignalCleanup();

}  // namespace pelmor::files
