/*
 * Wraps libsndfile handles in move-only Reader and Writer objects and turns its error codes into
 * this program's errors. A Reader is made by Open and hands out interleaved float frames until a
 * short or zero count marks the end. A Writer is made by Create, takes any number of Write calls
 * and ends with Commit, which closes the sound file before the temporary file is committed. A null
 * file pointer marks a finished Writer. OutputFormatFor can supply the format word that Create
 * checks.
 */
#include "tools/audio/audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/format.h"
#include "tools/common/fail.h"

namespace pelmor::audio {
namespace {

// The last dot counts only when it comes after the last slash: "out.d/take" gives "", and
// "a/Take.WAV" gives "wav".
std::string LowerExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  // The cast to unsigned char matters, because tolower is undefined for the negative values that
  // non-ASCII bytes can have as char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Shapes libsndfile's message to end a longer sentence: trailing stops, blanks and newlines go,
// and the first letter becomes lower case. A null handle asks for the error of a failed open, when
// there is no handle to ask.
std::string SndfileText(SNDFILE* f) {
  std::string text = sf_strerror(f);
  while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

std::string DescribeFormat(int format) {
  std::string major;
  // The format word packs container, encoding and byte order into separate bits, so masking lets a
  // WAV with an explicit byte order still match.
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV: major = "WAV"; break;
    case SF_FORMAT_WAVEX: major = "WAV (extensible)"; break;
    case SF_FORMAT_RF64: major = "RF64"; break;
    case SF_FORMAT_AIFF: major = "AIFF"; break;
    case SF_FORMAT_FLAC: major = "FLAC"; break;
    case SF_FORMAT_OGG: major = "Ogg"; break;
    case SF_FORMAT_CAF: major = "CAF"; break;
    case SF_FORMAT_W64: major = "Wave64"; break;
    case SF_FORMAT_AU: major = "AU"; break;
    default: major = "audio"; break;
  }
  std::string sub;
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: sub = "8-bit PCM"; break;
    case SF_FORMAT_PCM_16: sub = "16-bit PCM"; break;
    case SF_FORMAT_PCM_24: sub = "24-bit PCM"; break;
    case SF_FORMAT_PCM_32: sub = "32-bit PCM"; break;
    case SF_FORMAT_FLOAT: sub = "32-bit float"; break;
    case SF_FORMAT_DOUBLE: sub = "64-bit float"; break;
    case SF_FORMAT_VORBIS: sub = "Vorbis"; break;
    case SF_FORMAT_OPUS: sub = "Opus"; break;
    default: sub = "compressed"; break;
  }
  return major + ", " + sub;
}

// Defined here so that the header needs no sndfile.h. The destructor and move members below are
// defaulted after it because unique_ptr needs the complete type to delete it.
struct Reader::Handle {
  SNDFILE* file = nullptr;
  ~Handle() {
    if (file != nullptr) sf_close(file);
  }
};

Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;
Reader::~Reader() = default;

core::Result<Reader> Reader::Open(const std::string& path) {
  // Checked first so that an unreadable file gets its own error instead of the unsupported-format
  // one below.
  if (core::Error err = files::CheckReadable(path)) return err;
  SF_INFO sfi{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &sfi);
  if (f == nullptr) {
    return tools::Fail(ErrUnsupported, "%q is not an audio file this tool reads (WAV, AIFF, FLAC): %s", path,
                       SndfileText(nullptr));
  }
  Reader r;
  r.h_ = std::make_unique<Handle>();
  r.h_->file = f;
  r.info_ = FileInfo{sfi.frames, sfi.channels, sfi.samplerate, sfi.format};
  r.path_ = path;
  return r;
}

core::Result<int64_t> Reader::Read(float* dst, int64_t frames) {
  if (frames <= 0) return int64_t{0};
  const sf_count_t n = sf_readf_float(h_->file, dst, frames);
  // A short count is normal at the end of the file, so it is a failure only when libsndfile also
  // has an error set.
  if (n < 0 || (n < frames && sf_error(h_->file) != SF_ERR_NO_ERROR)) {
    return tools::Fail(ErrRead, "cannot read %q: %s", path_, SndfileText(h_->file));
  }
  return static_cast<int64_t>(n);
}

core::Result<int> OutputFormatFor(const std::string& path, int inputFormat) {
  const std::string ext = LowerExtension(path);
  int major = 0;
  int fallback = 0;
  if (ext == "wav") {
    major = SF_FORMAT_WAV;
    fallback = SF_FORMAT_FLOAT;
  } else if (ext == "aif" || ext == "aiff") {
    major = SF_FORMAT_AIFF;
    fallback = SF_FORMAT_FLOAT;
  } else if (ext == "flac") {
    major = SF_FORMAT_FLAC;
    fallback = SF_FORMAT_PCM_24;
  } else {
    return tools::Fail(ErrUnsupported, "cannot tell the output format from %q: name it .wav, .aiff or .flac", path);
  }
  // Channels and rate are filled in because sf_format_check judges the whole structure; the
  // question is whether the container takes the encoding. A 24-bit FLAC input written to .aiff
  // keeps 24-bit PCM, while Vorbis to .wav fails the check and becomes 32-bit float.
  SF_INFO probe{};
  probe.channels = 2;
  probe.samplerate = 48000;
  probe.format = major | (inputFormat & SF_FORMAT_SUBMASK);
  if ((inputFormat & SF_FORMAT_SUBMASK) != 0 && sf_format_check(&probe)) return probe.format;
  return major | fallback;
}

struct Writer::Handle {
  std::optional<files::TempFile> temp;
  SNDFILE* file = nullptr;
  std::string path;
  // This body runs before the members are destroyed, so libsndfile finishes with the descriptor
  // while temp still holds it open.
  ~Handle() {
    if (file != nullptr) sf_close(file);
  }
};

Writer::Writer(Writer&&) noexcept = default;
Writer& Writer::operator=(Writer&&) noexcept = default;
Writer::~Writer() = default;

core::Result<Writer> Writer::Create(const std::string& path, int format, int channels, int sampleRate) {
  SF_INFO sfi{};
  sfi.channels = channels;
  sfi.samplerate = sampleRate;
  sfi.format = format;
  // Tested before the temporary file is made, so a refused format creates nothing on disk.
  if (!sf_format_check(&sfi)) {
    return tools::Fail(ErrUnsupported, "cannot write %q as %s with %d channels at %d Hz", path, DescribeFormat(format),
                       channels, sampleRate);
  }
  core::Result<files::TempFile> temp = files::TempFile::Create(path);
  if (!temp) return temp.Err();
  Writer w;
  w.h_ = std::make_unique<Handle>();
  w.h_->path = path;
  w.h_->temp.emplace(std::move(*temp));
  // libsndfile does not own the descriptor: the temporary file closes it.
  w.h_->file = sf_open_fd(w.h_->temp->Fd(), SFM_WRITE, &sfi, SF_FALSE);
  if (w.h_->file == nullptr) {
    return tools::Fail(ErrWrite, "cannot write %q: %s", path, SndfileText(nullptr));
  }
  // Makes samples beyond full scale saturate in PCM formats; without it the integer conversion
  // could wrap around to the opposite sign.
  sf_command(w.h_->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return w;
}

core::Error Writer::Write(const float* src, int64_t frames) {
  if (h_->file == nullptr) return tools::Fail(ErrWrite, "cannot write %q: already finished", h_->path);
  if (frames <= 0) return {};
  // Counts are in frames, not samples: a stereo buffer of 100 frames holds 200 floats.
  if (sf_writef_float(h_->file, src, frames) != frames) {
    return tools::Fail(ErrWrite, "cannot write %q: %s", h_->path, SndfileText(h_->file));
  }
  return {};
}

// Closing comes first because sf_close completes the header and the buffered data. If it fails,
// the function returns without committing, so no incomplete file is put at the final path.
core::Error Writer::Commit() {
  if (h_->file == nullptr) return tools::Fail(ErrWrite, "cannot write %q: already finished", h_->path);
  const int closed = sf_close(h_->file);
  // Cleared before the result is looked at: the destructor must not close the handle again, and
  // later calls must see a finished writer.
  h_->file = nullptr;
  if (closed != 0) return tools::Fail(ErrWrite, "cannot write %q: %s", h_->path, sf_error_number(closed));
  return h_->temp->Commit();
}

}  // namespace pelmor::audio
