#include "auralind/editor/hosted/golden_face.h"

#include <gtest/gtest.h>

#include "support/golden.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace auralind::testing {

face goldenFace(const std::string& dir, const std::string& name) {
  face f;
  int channels = 0;
  stbi_uc* px = stbi_load((dir + "/" + name + ".png").c_str(), &f.width, &f.height, &channels, 4);
  if (px == nullptr) return {};
  f.rgba.assign(px, px + size_t(f.width) * size_t(f.height) * 4);
  stbi_image_free(px);
  return f;
}

void expectFace(editorHost& host, const std::string& dir, const std::string& name) {
  const face want = goldenFace(dir, name);
  // Without a golden picture (or when writing new ones), two more ticks: the
  // second one's event pump is a round trip on the editor's connection.
  if (want.rgba.empty()) host.tick(2);
  const face got = want.rgba.empty() ? host.capture() : host.waitFor(want);
  ASSERT_FALSE(got.rgba.empty()) << name << ": the window could not be read";
  pelmor::testing::ExpectMatchesGolden(dir, name, got.width, got.height, got.rgba);
}

}  // namespace auralind::testing
