// Audio files through libsndfile: streaming reads of any file it knows and
// streaming writes of WAV, AIFF and FLAC that appear only when complete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/error.h"
#include "core/result.h"
#include "tools/files/files.h"

namespace pelmor::audio {

inline constexpr core::ErrorKind ErrUnsupported{"audio: unsupported file format"};
inline constexpr core::ErrorKind ErrRead{"audio: read failed"};
inline constexpr core::ErrorKind ErrWrite{"audio: write failed"};

struct FileInfo {
  int64_t frames = 0;
  int channels = 0;
  int sampleRate = 0;
  int format = 0;  // libsndfile format word (major | subtype)
};

// "WAV, 24-bit PCM" and the like.
std::string DescribeFormat(int format);

class Reader {
 public:
  static core::Result<Reader> Open(const std::string& path);
  Reader(Reader&&) noexcept;
  Reader& operator=(Reader&&) noexcept;
  ~Reader();

  const FileInfo& Info() const { return info_; }
  const std::string& Path() const { return path_; }
  // Reads up to `frames` interleaved frames into `dst`; 0 at the end.
  core::Result<int64_t> Read(float* dst, int64_t frames);

 private:
  Reader() = default;
  struct Handle;
  std::unique_ptr<Handle> h_;
  FileInfo info_;
  std::string path_;
};

// The format word for writing `path` (by its extension: .wav, .aif/.aiff,
// .flac), keeping the sample encoding of `inputFormat` where the container
// can store it, else 32-bit float (WAV, AIFF) or 24-bit PCM (FLAC).
core::Result<int> OutputFormatFor(const std::string& path, int inputFormat);

class Writer {
 public:
  // Writes into a temporary file next to `path`; `path` appears at Commit.
  static core::Result<Writer> Create(const std::string& path, int format, int channels, int sampleRate);
  Writer(Writer&&) noexcept;
  Writer& operator=(Writer&&) noexcept;
  ~Writer();

  // Appends interleaved frames; samples beyond ±1 are clipped for PCM.
  core::Error Write(const float* src, int64_t frames);
  core::Error Commit();

 private:
  Writer() = default;
  struct Handle;
  std::unique_ptr<Handle> h_;
};

}  // namespace pelmor::audio
