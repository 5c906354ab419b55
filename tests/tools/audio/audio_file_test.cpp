/*
 * Checks the audio file reader, writer and format helpers on real files in scratch directories.
 * Samples go out through the writer and come back through the reader, compared within a tolerance
 * that fits the encoding. Writer tests also look at the directory itself, since a file may appear
 * under its name only after Commit. The remaining tests cover the choice of output format, the
 * error texts and the format descriptions.
 */
#include "tools/audio/audio_file.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include "tools/support.h"

namespace pelmor::audio {
namespace {

using tools_test::ScratchDir;

TEST(AudioFile, EveryContainerRoundTripsThroughWriterAndReader) {
  struct Case {
    const char* name;
    int format;
    float tolerance;
  };
  // Float files must return the samples exactly. Integer encodings round, so they are allowed two
  // steps: a 24-bit step is 1/2^23 and the tolerance 1/2^22, a 16-bit step is 1/2^15 and the
  // tolerance 1/2^14.
  const Case cases[] = {
      {"a.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0},
      {"a.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 0},
      {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1.0f / (1 << 22)},
      {"a16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f / (1 << 14)},
  };
  const tools_test::Audio signal = tools_test::TestSignal(2, 44100, 3000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    core::Result<Writer> w = Writer::Create(dir / c.name, c.format, 2, 44100);
    ASSERT_TRUE(w.Ok()) << w.Err().Text();
    // In two pieces, as the renderer writes block by block.
    ASSERT_TRUE(w->Write(signal.samples.data(), 1000).Ok());
    // Write counts frames while the pointer moves in samples: 1000 stereo frames are 2000 floats.
    // This call adds the remaining 2000 of 3000 frames.
    ASSERT_TRUE(w->Write(signal.samples.data() + 2000, 2000).Ok());
    // One entry, yet not under the target name: the data sits in another file until Commit.
    EXPECT_EQ(dir.Entries().size(), 1u);
    EXPECT_FALSE(tools_test::FileExists(dir / c.name)) << "visible before commit";
    ASSERT_TRUE(w->Commit().Ok());

    core::Result<Reader> r = Reader::Open(dir / c.name);
    ASSERT_TRUE(r.Ok()) << r.Err().Text();
    EXPECT_EQ(r->Info().channels, 2);
    EXPECT_EQ(r->Info().sampleRate, 44100);
    EXPECT_EQ(r->Info().frames, 3000);
    EXPECT_EQ(r->Info().format, c.format);
    std::vector<float> back(6000);
    // Asks for more frames than the file has. The count returned is the 3000 that exist, which
    // fill the 6000 floats exactly, and the next read gives 0 rather than an error.
    core::Result<int64_t> n = r->Read(back.data(), 5000);
    ASSERT_TRUE(n.Ok());
    EXPECT_EQ(*n, 3000);
    for (size_t i = 0; i < back.size(); ++i) ASSERT_NEAR(back[i], signal.samples[i], c.tolerance) << i;
    EXPECT_EQ(*r->Read(back.data(), 10), 0) << "end of file";
  }
}

TEST(AudioFile, AnUncommittedWriterLeavesNothingBehind) {
  ScratchDir dir;
  {
    // The enclosing block ends the writer's life before the directory is examined, so its
    // destructor has to do the cleanup.
    core::Result<Writer> w = Writer::Create(dir / "x.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000);
    ASSERT_TRUE(w.Ok());
    const float frame[2] = {0.1f, 0.2f};
    ASSERT_TRUE(w->Write(frame, 1).Ok());
  }
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(AudioFile, PcmOutputClipsInsteadOfWrappingAround) {
  ScratchDir dir;
  core::Result<Writer> w = Writer::Create(dir / "x.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000);
  ASSERT_TRUE(w.Ok());
  const float frame[2] = {1.7f, -3.0f};
  ASSERT_TRUE(w->Write(frame, 1).Ok());
  ASSERT_TRUE(w->Commit().Ok());
  const tools_test::Audio a = tools_test::ReadAudio(dir / "x.wav");
  // Wrapping around would give other values, possibly of the opposite sign. The bound is a little
  // under 1 because the largest 16-bit sample is 32767 of 32768.
  EXPECT_GT(a.At(0, 0), 0.99f);
  EXPECT_LT(a.At(0, 1), -0.99f);
}

TEST(AudioFile, OutputFormatFollowsTheExtensionAndKeepsTheInputEncoding) {
  struct Case {
    const char* path;
    int input;
    int want;  // 0: refused
  };
  // The extension picks the container, in either letter case, and the input gives the encoding.
  // Vorbis input becomes float in a WAV file. In "dir.wav/o" the dot belongs to the directory, so
  // the file has no extension and is refused.
  const Case cases[] = {
      {"o.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
      {"o.WAV", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {"o.aif", SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
      {"o.aiff", SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
      // FLAC stores no floats: 24-bit PCM instead.
      {"o.flac", SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      {"o.flac", SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {"o.wav", SF_FORMAT_OGG | SF_FORMAT_VORBIS, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {"o.mp3", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0},
      {"dir.wav/o", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0},
      {"noext", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    core::Result<int> f = OutputFormatFor(c.path, c.input);
    if (c.want == 0) {
      ASSERT_FALSE(f.Ok());
      EXPECT_TRUE(f.Err().Is(ErrUnsupported));
      EXPECT_NE(f.Err().Text().find("name it .wav, .aiff or .flac"), std::string::npos);
    } else {
      ASSERT_TRUE(f.Ok());
      EXPECT_EQ(*f, c.want);
    }
  }
}

TEST(AudioFile, OpeningSomethingThatIsNoAudioFileNamesTheFile) {
  ScratchDir dir;
  // The name says WAV but the content does not, so the reader has to judge by content.
  tools_test::WriteText(dir / "notes.wav", "this is text, not RIFF");
  struct Case {
    std::string path;
    std::string prefix;
  };
  const Case cases[] = {
      {dir / "notes.wav", "\"" + (dir / "notes.wav") + "\" is not an audio file this tool reads (WAV, AIFF, FLAC)"},
      {dir / "absent.wav", "\"" + (dir / "absent.wav") + "\": no such file"},
      {dir.Path(), "\"" + dir.Path() + "\" is a directory"},
  };
  for (const Case& c : cases) {
    core::Result<Reader> r = Reader::Open(c.path);
    ASSERT_FALSE(r.Ok());
    // Only the start is compared, so a message may go on with further detail, as long as it stays
    // on one line.
    EXPECT_EQ(r.Err().Text().substr(0, c.prefix.size()), c.prefix);
    EXPECT_EQ(r.Err().Text().find('\n'), std::string::npos) << "one line";
  }
}

TEST(AudioFile, FormatsAreDescribedForPeople) {
  // One libsndfile integer carries both container and encoding, and the text names both.
  EXPECT_EQ(DescribeFormat(SF_FORMAT_WAV | SF_FORMAT_PCM_24), "WAV, 24-bit PCM");
  EXPECT_EQ(DescribeFormat(SF_FORMAT_FLAC | SF_FORMAT_PCM_16), "FLAC, 16-bit PCM");
  EXPECT_EQ(DescribeFormat(SF_FORMAT_AIFF | SF_FORMAT_FLOAT), "AIFF, 32-bit float");
}

}  // namespace
}  // namespace pelmor::audio
