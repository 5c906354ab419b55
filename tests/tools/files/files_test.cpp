/*
 * Exercises reading and writing files in a fresh ScratchDir per test. Reads are limited in size
 * and name the path in their errors. Writes go through a TempFile that takes the target's name
 * only on Commit or CommitNew, and the tests list the folder afterwards to see that no temporary
 * file is left. CheckWritable answers beforehand, without creating anything, whether such a write
 * could work.
 */
#include "tools/files/files.h"

#include <gtest/gtest.h>

#include "tools/support.h"

namespace pelmor::files {
namespace {

using tools_test::ScratchDir;

TEST(Files, ReadingRefusesMissingDirectoriesAndOversizedFilesWithTheirName) {
  ScratchDir dir;
  // Exactly 100 bytes, so a limit of 99 refuses the file and a limit of 100 reads it.
  tools_test::WriteText(dir / "big", std::string(100, 'x'));
  struct Case {
    std::string path;
    size_t max;
    const core::ErrorKind* kind;
    std::string text;
  };
  const Case cases[] = {
      {dir / "missing", 10, &ErrNotFound, "\"" + (dir / "missing") + "\": no such file"},
      {dir.Path(), 10, &ErrUnreadable, "\"" + dir.Path() + "\" is a directory, not a file"},
      {dir / "big", 99, &ErrTooLarge, "\"" + (dir / "big") + "\" is larger than 99 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    core::Result<std::string> r = ReadFile(c.path, c.max);
    ASSERT_FALSE(r.Ok());
    EXPECT_TRUE(r.Err().Is(*c.kind));
    EXPECT_EQ(r.Err().Text(), c.text);
  }
  // The limit is inclusive: a file of just that size is read whole.
  core::Result<std::string> ok = ReadFile(dir / "big", 100);
  ASSERT_TRUE(ok.Ok());
  EXPECT_EQ(ok->size(), 100u);
}

TEST(Files, ATemporaryFileAppearsUnderItsNameOnlyWhenCommitted) {
  ScratchDir dir;
  const std::string target = dir / "out.bin";
  {
    // The inner block ends the TempFile's life without a commit, and its destructor must then
    // delete the file.
    core::Result<TempFile> t = TempFile::Create(target);
    ASSERT_TRUE(t.Ok()) << t.Err().Text();
    ASSERT_TRUE(t->WriteAll("partial").Ok());
    EXPECT_FALSE(tools_test::FileExists(target));
    // Until the commit the data lives under the temporary file's own path, so nobody can find a
    // half-written target.
    EXPECT_TRUE(tools_test::FileExists(t->Path()));
  }
  EXPECT_TRUE(dir.Entries().empty()) << "an abandoned temporary file stays behind";

  core::Result<TempFile> t = TempFile::Create(target);
  ASSERT_TRUE(t.Ok());
  ASSERT_TRUE(t->WriteAll("complete").Ok());
  ASSERT_TRUE(t->Commit().Ok());
  EXPECT_EQ(tools_test::ReadText(target), "complete");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.bin"});
  EXPECT_TRUE(t->Commit().Is(ErrUnwritable)) << "a second commit must fail";
}

TEST(Files, AnAtomicWriteReplacesTheOldFileWhole) {
  ScratchDir dir;
  tools_test::WriteText(dir / "state", "old contents");
  ASSERT_TRUE(WriteFileAtomic(dir / "state", "new").Ok());
  EXPECT_EQ(tools_test::ReadText(dir / "state"), "new");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"state"});
}

TEST(Files, WritingIntoAMissingFolderOrOntoAFolderFails) {
  ScratchDir dir;
  // WriteFileAtomic does not make missing folders; it fails.
  EXPECT_TRUE(WriteFileAtomic(dir / "no/such/file", "x").Is(ErrUnwritable));
  EXPECT_TRUE(WriteFileAtomic(dir.Path(), "x").Is(ErrUnwritable));
  // Neither failure may leave a temporary file or a new folder behind.
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(Files, ANewFileNeverReplacesOneThatIsThere) {
  ScratchDir dir;
  tools_test::WriteText(dir / "taken", "old");
  {
    // Create succeeds although the name is taken; the refusal comes only from CommitNew. The block
    // lets the destructor clear the temporary file before the folder is listed.
    core::Result<TempFile> t = TempFile::Create(dir / "taken");
    ASSERT_TRUE(t.Ok());
    ASSERT_TRUE(t->WriteAll("new").Ok());
    const core::Error err = t->CommitNew();
    EXPECT_TRUE(err.Is(ErrExists));
    EXPECT_EQ(err.Text(), "\"" + (dir / "taken") + "\" exists; --force replaces it");
  }
  EXPECT_EQ(tools_test::ReadText(dir / "taken"), "old");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"taken"}) << "the temporary file is gone";
  core::Result<TempFile> t = TempFile::Create(dir / "free");
  ASSERT_TRUE(t->WriteAll("fresh").Ok());
  ASSERT_TRUE(t->CommitNew().Ok());
  EXPECT_EQ(tools_test::ReadText(dir / "free"), "fresh");
  // The names are expected in alphabetical order, not in the order of their creation.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"free", "taken"}));
}

TEST(Files, WhetherAPathCouldBeWrittenIsKnownWithoutMakingAnything) {
  ScratchDir dir;
  tools_test::WriteText(dir / "file", "x");
  // Missing parent folders do not count against a path, but a parent that is a plain file does,
  // even two levels up as in "file/deeper/below". With replace off, an existing file gives
  // ErrExists instead of ErrUnwritable.
  const struct {
    std::string path;
    bool replace;
    const core::ErrorKind* kind;  // null: writable
  } cases[] = {
      {dir / "new.png", false, nullptr},
      {dir / "a/b/c/new.png", false, nullptr},  // folders to be made
      {dir / "file", true, nullptr},
      {dir / "file", false, &ErrExists},
      {dir.Path(), true, &ErrUnwritable},       // a folder
      {dir / "file/below", true, &ErrUnwritable},
      {dir / "file/deeper/below", true, &ErrUnwritable},
      {"", true, &ErrUnwritable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const core::Error err = CheckWritable(c.path, c.replace);
    if (c.kind == nullptr) {
      EXPECT_TRUE(err.Ok()) << err.Text();
    } else {
      EXPECT_TRUE(err.Is(*c.kind)) << err.Text();
    }
  }
  // The folders a/b/c must not have been made by asking about a path below them.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"file"});
}

}  // namespace
}  // namespace pelmor::files
