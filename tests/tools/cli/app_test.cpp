// Finding the bundle the way a user expects: next to the build, then in the
// folders DAWs scan.
#include "tools/cli/app.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tools/support.h"

namespace pelmor::cli {
namespace {

using tools_test::ScratchDir;

// Makes `root`/Auralind.vst3 a bundle whose library is the fake module.
void InstallFakeAs(const std::string& root) {
  const std::string arch = root + "/Auralind.vst3/Contents/x86_64-linux";
  std::filesystem::create_directories(arch);
  // The link is named after the bundle, Auralind.so, while its target is the fake module. The tool
  // thus finds the name it looks for but loads Fake Gain.
  std::filesystem::create_symlink(std::string(tools_test::kFakeBundle) + "/Contents/x86_64-linux/FakeGain.so",
                                  arch + "/Auralind.so");
}

// Runs the program function, returning (status, standard output, standard error).
struct Captured {
  int status;
  std::string out;
  std::string err;
};
Captured RunCaptured(std::vector<std::string> args, const Environment& env) {
  char* outBuf = nullptr;
  char* errBuf = nullptr;
  size_t outLen = 0;
  size_t errLen = 0;
  std::FILE* out = open_memstream(&outBuf, &outLen);
  std::FILE* err = open_memstream(&errBuf, &errLen);
  const int status = Run(args, env, out, err);
  // The buffers and lengths of open_memstream are only up to date after a flush or close, so both
  // streams are closed before the strings are built. The buffers then belong to the caller, who
  // frees them.
  std::fclose(out);
  std::fclose(err);
  Captured c{status, std::string(outBuf, outLen), std::string(errBuf, errLen)};
  free(outBuf);
  free(errBuf);
  return c;
}

TEST(App, TheBundleIsLookedForNextToTheBuildThenWhereDawsScan) {
  const Environment env{"/opt/x/build/tools/auralind", "/home/u", false};
  // The first candidate is derived from the program's own path: "tools/auralind" is dropped from
  // "/opt/x/build/tools/auralind" and "vst3/Auralind.vst3" added.
  EXPECT_EQ(PluginCandidates(env),
            (std::vector<std::string>{"/opt/x/build/vst3/Auralind.vst3", "/home/u/.vst3/Auralind.vst3",
                                      "/usr/local/lib/vst3/Auralind.vst3", "/usr/lib/vst3/Auralind.vst3"}));
  EXPECT_EQ(*LocatePlugin("/my/Other.vst3", env), "/my/Other.vst3") << "an explicit path is taken as it is";
}

TEST(App, ABundleInTheUsersVst3FolderIsFoundWithoutAnOption) {
  ScratchDir home;
  InstallFakeAs(home / ".vst3");
  // No "nowhere" folder is created, so the candidate next to the build misses and the search moves
  // on to the home folder.
  const Environment env{home / "nowhere/tools/auralind", home.Path(), false};
  EXPECT_EQ(*LocatePlugin("", env), home / ".vst3/Auralind.vst3");
  const Captured c = RunCaptured({"info"}, env);
  EXPECT_EQ(c.status, kExitOk) << c.err;
  // The class name comes from the fake module, which shows that the bundle was loaded and not
  // merely located.
  EXPECT_NE(c.out.find("Class     Fake Gain"), std::string::npos) << c.out;
}

TEST(App, TheBuildsOwnBundleComesBeforeTheInstalledOne) {
  ScratchDir root;
  InstallFakeAs(root / "build/vst3");
  InstallFakeAs(root / "home/.vst3");
  // Bundles exist at both places, so only the search order decides.
  const Environment env{root / "build/tools/auralind", root / "home", false};
  EXPECT_EQ(*LocatePlugin("", env), root / "build/vst3/Auralind.vst3");
}

TEST(App, WithoutAnyBundleTheMessageSaysWhereItLookedAndWhatToDo) {
  ScratchDir home;
  const Environment env{home / "tools/auralind", home.Path(), false};
  // The two system folders do not depend on env, so a bundle installed there would be found and
  // the message could not be tested.
  if (LocatePlugin("", env).Ok()) GTEST_SKIP() << "an Auralind bundle is installed system-wide";
  const Captured c = RunCaptured({"info"}, env);
  EXPECT_EQ(c.status, kExitFailure);
  EXPECT_EQ(c.err,
            "auralind: no Auralind.vst3 found next to this program, in ~/.vst3, /usr/local/lib/vst3 or "
            "/usr/lib/vst3; build and install it, or pass --plugin PATH\n");
  EXPECT_EQ(c.out, "");
}

}  // namespace
}  // namespace pelmor::cli
