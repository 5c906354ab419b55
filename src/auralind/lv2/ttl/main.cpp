// auralind_lv2_ttl DIR: writes manifest.ttl, Auralind.ttl and presets.ttl of
// the LV2 bundle into DIR, from the effect's parameters, its LV2 ports and its
// factory programs. Run by the build.
#include <cstdio>
#include <fstream>
#include <string>

#include "auralind/lv2/bundle.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: auralind_lv2_ttl DIR\n");
    return 2;
  }
  const pelmor::core::Result<pelmor::lv2::BundleText> text = auralind::lv2::bundleText();
  if (!text) {
    std::fprintf(stderr, "auralind_lv2_ttl: %s\n", text.Err().String().c_str());
    return 1;
  }
  const std::string dir = argv[1];
  const std::pair<const char*, const std::string*> files[] = {
      {"manifest.ttl", &text->Manifest}, {"Auralind.ttl", &text->Plugin}, {"presets.ttl", &text->Presets}};
  for (const auto& [name, body] : files) {
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out << *body;
    if (!out.flush()) {
      std::fprintf(stderr, "auralind_lv2_ttl: cannot write %s/%s\n", dir.c_str(), name);
      return 1;
    }
  }
  return 0;
}
