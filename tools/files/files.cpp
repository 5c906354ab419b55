/*
 * Reads whole files up to a size limit, and writes new ones through a hidden temporary that is
 * renamed or linked into place. A TempFile goes through Create, WriteAll calls, then Commit or
 * CommitNew; if neither happens, its destructor discards it. Each live temporary also tries to
 * hold a slot in a fixed table that OnSignal reads, since a handler can use neither the heap nor
 * locks. The table has no effect until InstallSignalCleanup has run. CheckWritable is a separate
 * early test that reserves nothing.
 */
#include "tools/files/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/format.h"
#include "tools/common/fail.h"

namespace pelmor::files {
namespace {

// Live temporary paths, readable from a signal handler.
constexpr int kSlots = 8;
constexpr size_t kPathMax = 4096;
char slotPaths[kSlots][kPathMax];
std::atomic<bool> slotUsed[kSlots];

// Returns -1 when the path is too long or all slots are taken. The temporary still works then, but
// a signal does not remove it.
int TakeSlot(const std::string& path) {
  if (path.size() >= kPathMax) return -1;
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (!slotUsed[i].compare_exchange_strong(expected, true)) continue;
    // Marked used before the text is complete: the handler skips empty texts.
    slotPaths[i][0] = '\0';
    // The first byte is left for last because the handler takes it as the sign of a complete path.
    // For "./x" this copies "/x" and the terminator.
    std::memcpy(slotPaths[i] + 1, path.c_str() + 1, path.size());  // includes the terminator
    // Keeps the compiler from moving the first byte's store ahead of the copy, which would show
    // the handler a half-written path.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slotPaths[i][0] = path[0];
    return i;
  }
  return -1;
}

// Accepts -1, so callers need not check whether they hold a slot. The text is emptied before the
// slot is released, because afterwards it may belong to another TempFile.
void FreeSlot(int slot) {
  if (slot < 0) return;
  slotPaths[slot][0] = '\0';
  slotUsed[slot].store(false);
}

void OnSignal(int sig) {
  for (int i = 0; i < kSlots; ++i) {
    if (slotUsed[i].load() && slotPaths[i][0] != '\0') unlink(slotPaths[i]);
  }
  // The default action is restored first, so the raised signal ends the process instead of
  // entering this handler again. The parent then sees a death by that signal.
  signal(sig, SIG_DFL);
  raise(sig);
}

// "a.wav" gives ".", "/a.wav" gives "/" and "x/a.wav" gives "x". Since "." and "/" map to
// themselves, a walk upwards can tell where to stop.
std::string Directory(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

core::Error Unwritable(const std::string& path, int err) {
  return tools::Fail(ErrUnwritable, "cannot write %q: %s", path, std::strerror(err));
}

}  // namespace

core::Error CheckReadable(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return tools::Fail(ErrNotFound, "%q: no such file", path);
    return tools::Fail(ErrUnreadable, "cannot read %q: %s", path, std::strerror(errno));
  }
  if (S_ISDIR(st.st_mode)) return tools::Fail(ErrUnreadable, "%q is a directory, not a file", path);
  if (access(path.c_str(), R_OK) != 0) {
    return tools::Fail(ErrUnreadable, "cannot read %q: %s", path, std::strerror(errno));
  }
  return {};
}

core::Result<std::string> ReadFile(const std::string& path, size_t maxBytes) {
  if (core::Error err = CheckReadable(path)) return err;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return tools::Fail(ErrUnreadable, "cannot read %q: %s", path, std::strerror(errno));
  std::string data;
  char buf[65536];
  bool failed = false;
  for (;;) {
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    if (n > 0) {
      // Counted while reading rather than taken from stat, so a file that grows meanwhile is still
      // bounded. Exactly `maxBytes` is accepted.
      if (data.size() + n > maxBytes) {
        std::fclose(f);
        return tools::Fail(ErrTooLarge, "%q is larger than %d bytes", path, maxBytes);
      }
      data.append(buf, n);
    }
    // A short read means either the end or an error, and only ferror tells them apart.
    if (n < sizeof buf) {
      failed = std::ferror(f) != 0;
      break;
    }
  }
  // Saved before fclose, which may change errno.
  const int err = errno;
  std::fclose(f);
  if (failed) return tools::Fail(ErrUnreadable, "cannot read %q: %s", path, std::strerror(err));
  return data;
}

TempFile::TempFile(std::string finalPath, std::string tempPath, int fd, int slot)
    : finalPath_(std::move(finalPath)), tempPath_(std::move(tempPath)), fd_(fd), slot_(slot) {}

TempFile::TempFile(TempFile&& other) noexcept
    : finalPath_(std::move(other.finalPath_)),
      tempPath_(std::move(other.tempPath_)),
      fd_(other.fd_),
      slot_(other.slot_),
      done_(other.done_) {
  // The source ends up with nothing to close, unlink or free, so its destructor leaves the moved
  // file alone.
  other.fd_ = -1;
  other.slot_ = -1;
  other.done_ = true;
}

TempFile::~TempFile() { Discard(); }

core::Result<TempFile> TempFile::Create(const std::string& finalPath) {
  if (finalPath.empty()) return tools::Fail(ErrUnwritable, "cannot write an empty path");
  struct stat st {};
  if (stat(finalPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return tools::Fail(ErrUnwritable, "%q is a directory, not a file", finalPath);
  }
  // In the same folder as the final path, so that rename and link stay within one file system.
  std::string temp = Directory(finalPath) + "/." + BaseName(finalPath) + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return Unwritable(finalPath, errno);
  // mkstemp creates mode 0600; give the file the mode a plain create would.
  const mode_t mask = umask(0);
  // The mask can be read only by setting it, so the old one goes straight back. With 022 the file
  // gets mode 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  return TempFile(finalPath, temp, fd, TakeSlot(temp));
}

// Syncs before the file gets its final name, so that the name does not appear ahead of the data.
// EINVAL is let through because it means that the descriptor does not support syncing. On failure
// the temporary is already discarded when this returns.
core::Error TempFile::Close() {
  if (done_) return tools::Fail(ErrUnwritable, "cannot write %q: already finished", finalPath_);
  if (fd_ >= 0) {
    const bool failed = fsync(fd_) != 0 && errno != EINVAL;
    const int err = errno;
    const bool closeFailed = close(fd_) != 0;
    fd_ = -1;
    if (failed || closeFailed) {
      Discard();
      return Unwritable(finalPath_, failed ? err : errno);
    }
  }
  return {};
}

core::Error TempFile::CommitNew() {
  if (core::Error err = Close()) return err;
  // A hard link fails rather than replace; then the temporary name goes.
  if (link(tempPath_.c_str(), finalPath_.c_str()) != 0) {
    const int err = errno;
    Discard();
    if (err == EEXIST) return tools::Fail(ErrExists, "%q exists; --force replaces it", finalPath_);
    return Unwritable(finalPath_, err);
  }
  // Both names refer to the same file at this point, so removing this one leaves the output in
  // place.
  unlink(tempPath_.c_str());
  done_ = true;
  FreeSlot(slot_);
  slot_ = -1;
  return {};
}

core::Error TempFile::Commit() {
  if (core::Error err = Close()) return err;
  if (rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
    // Saved first because the unlink in Discard can change errno.
    const int err = errno;
    Discard();
    return Unwritable(finalPath_, err);
  }
  done_ = true;
  FreeSlot(slot_);
  slot_ = -1;
  return {};
}

// Can be called repeatedly: after a commit or an earlier discard `done_` is set, and nothing is
// unlinked.
void TempFile::Discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!done_ && !tempPath_.empty()) unlink(tempPath_.c_str());
  done_ = true;
  FreeSlot(slot_);
  slot_ = -1;
}

core::Error TempFile::WriteAll(std::string_view data) {
  if (fd_ < 0) return tools::Fail(ErrUnwritable, "cannot write %q: already finished", finalPath_);
  size_t off = 0;
  while (off < data.size()) {
    // write may take only part of the data, so the loop goes on from `off`. An error leaves the
    // temporary for the destructor to remove.
    const ssize_t n = write(fd_, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Unwritable(finalPath_, errno);
    }
    off += static_cast<size_t>(n);
  }
  return {};
}

core::Error CheckWritable(const std::string& path, bool replace) {
  if (path.empty()) return tools::Fail(ErrUnwritable, "cannot write an empty path");
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return tools::Fail(ErrUnwritable, "%q is a directory, not a file", path);
    if (!replace) return tools::Fail(ErrExists, "%q exists; --force replaces it", path);
  }
  // The nearest folder that exists must be one we may write into.
  std::string dir = Directory(path);
  // For "a/b/c.wav" where only "a" exists, "a/b" fails with ENOENT and "a" is the folder tested.
  while (stat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT) return Unwritable(path, errno);
    const std::string up = Directory(dir);
    if (up == dir) break;
    dir = up;
  }
  if (!S_ISDIR(st.st_mode)) return Unwritable(path, ENOTDIR);
  if (access(dir.c_str(), W_OK | X_OK) != 0) return Unwritable(path, errno);
  return {};
}

core::Error WriteFileAtomic(const std::string& path, std::string_view data) {
  core::Result<TempFile> temp = TempFile::Create(path);
  if (!temp) return temp.Err();
  // An early return destroys `temp`, which removes the partial file.
  if (core::Error err = temp->WriteAll(data)) return err;
  return temp->Commit();
}

void InstallSignalCleanup() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

}  // namespace pelmor::files
