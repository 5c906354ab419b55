#include "artwork/embedded.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace auralind::pictures {
namespace {

struct decoded {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  // The pixel under a point given in units of a face of unitsWide × unitsHigh
  // that the picture is stretched over.
  const std::uint8_t* under(double x, double y, double unitsWide, double unitsHigh) const {
    return at(static_cast<int>(x * width / unitsWide), static_cast<int>(y * height / unitsHigh));
  }
};

decoded decode(std::span<const std::uint8_t> file) {
  decoded d;
  int channels = 0;
  stbi_uc* p = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &d.width, &d.height, &channels, 4);
  if (p == nullptr) return d;
  d.rgba.assign(p, p + static_cast<size_t>(d.width) * d.height * 4);
  stbi_image_free(p);
  return d;
}

double luminance(const std::uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

struct picture {
  const char* name;
  std::span<const std::uint8_t> (*bytes)();
  const char* file;
  int width, height;
  bool png;  // else JPEG
};

const picture kPictures[] = {
    {"plate", Plate, "plate.jpg", 1932, 814, false},
    {"knob", Knob, "knob.png", 342, 356, true},
    {"master", Master, "master.png", 626, 646, true},
    {"switch off", SwitchOff, "switch_off.png", 444, 212, true},
    {"switch on", SwitchOn, "switch_on.png", 444, 212, true},
};

TEST(Artwork, EveryPictureDecodesToItsSizeAndKind) {
  for (const picture& p : kPictures) {
    SCOPED_TRACE(p.name);
    const std::span<const std::uint8_t> file = p.bytes();
    ASSERT_GT(file.size(), 1000u);
    if (p.png) {
      // PNG signature, then IHDR with 8-bit samples of colour type 6 (RGBA).
      EXPECT_EQ(file[0], 0x89);
      EXPECT_EQ(file[1], 'P');
      EXPECT_EQ(file[24], 8);
      EXPECT_EQ(file[25], 6);
    } else {
      EXPECT_EQ(file[0], 0xFF);
      EXPECT_EQ(file[1], 0xD8);
    }
    const decoded d = decode(file);
    EXPECT_EQ(d.width, p.width);
    EXPECT_EQ(d.height, p.height);
  }
}

TEST(Artwork, KnobsAreDiscsFillingTheirDialSquare) {
  for (auto bytes : {Knob, Master}) {
    const decoded d = decode(bytes());
    ASSERT_FALSE(d.rgba.empty());
    // Corners clear, the centre solid.
    for (auto [x, y] : {std::pair{0, 0}, {d.width - 1, 0}, {0, d.height - 1}, {d.width - 1, d.height - 1}})
      EXPECT_EQ(d.at(x, y)[3], 0);
    EXPECT_EQ(d.under(1, 1, 2, 2)[3], 255);
    // Round on the square the skin stretches it over: solid just inside the
    // dial's radius and clear outside it, all the way round.
    for (int k = 0; k < 16; ++k) {
      const double a = k * 3.14159265358979 / 8;
      EXPECT_EQ(d.under(1 + 0.94 * std::cos(a), 1 + 0.94 * std::sin(a), 2, 2)[3], 255) << k;
      EXPECT_EQ(d.under(1 + 0.995 * std::cos(a), 1 + 0.995 * std::sin(a), 2, 2)[3], 0) << k;
    }
  }
}

TEST(Artwork, SwitchesArePillsWithTheButtonOnTheirSide) {
  struct row {
    std::span<const std::uint8_t> (*bytes)();
    bool on;
  };
  for (const row& r : {row{SwitchOff, false}, row{SwitchOn, true}}) {
    SCOPED_TRACE(r.on ? "on" : "off");
    const decoded d = decode(r.bytes());
    ASSERT_FALSE(d.rgba.empty());
    // A pill of 42 × 20 units with round ends reaching the picture's edges.
    EXPECT_EQ(d.under(0.3, 0.3, 42, 20)[3], 0);
    EXPECT_EQ(d.under(41.7, 19.7, 42, 20)[3], 0);
    EXPECT_EQ(d.under(0.6, 10, 42, 20)[3], 255);
    EXPECT_EQ(d.under(41.4, 10, 42, 20)[3], 255);
    EXPECT_EQ(d.under(21, 0.6, 42, 20)[3], 255);
    // The metal button is bright on its side; the other end of the slot is dark.
    const double left = luminance(d.under(11, 10, 42, 20)), right = luminance(d.under(31, 10, 42, 20));
    EXPECT_GT(r.on ? right : left, 80);
    EXPECT_LT(r.on ? left : right, 30);
  }
}

TEST(Artwork, PlateShowsTheTitleRulesAndTheDisplayWindow) {
  const decoded d = decode(Plate());
  ASSERT_FALSE(d.rgba.empty());
  auto face = [&](double x, double y) { return d.under(x, y, 720, 300); };
  auto amber = [](const std::uint8_t* p) { return p[0] > 150 && p[0] > p[1] + 40 && p[1] > p[2] + 40; };
  // Amber rules left and right at the title's height, plain metal under the title.
  EXPECT_TRUE(amber(face(150, 22)));
  EXPECT_TRUE(amber(face(570, 22)));
  EXPECT_FALSE(amber(face(360, 22)));
  EXPECT_FALSE(amber(face(150, 30)));
  // Black glass behind the diagram area (19, 49, 183, 204), an amber rim round it.
  for (auto [x, y] : {std::pair{30.0, 60.0}, {110.0, 150.0}, {190.0, 240.0}}) EXPECT_LT(luminance(face(x, y)), 20);
  EXPECT_TRUE(amber(face(16.4, 150)));
  EXPECT_TRUE(amber(face(110, 46.4)));
  // Brushed metal around them, dark outside the rounded corners.
  EXPECT_GT(luminance(face(400, 150)), 25);
  EXPECT_LT(luminance(face(0.5, 0.5)), 15);
}

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// The generator uses no floating-point library function, so its pictures
// are the same on every machine; a change of the artwork updates these.
TEST(Artwork, PicturesMatchTheirPinnedDigests) {
  const std::uint64_t pinned[] = {0x1ab95d158f960561, 0xe28b6c798fafe4a2, 0xec6e88dfc589e876, 0x17c74a2cbea29b3b,
                                  0x61433ca40681282a};
  for (size_t i = 0; i < std::size(kPictures); ++i) {
    const decoded d = decode(kPictures[i].bytes());
    EXPECT_EQ(fnv1a(d.rgba), pinned[i]) << kPictures[i].name << ": 0x" << std::hex << fnv1a(d.rgba);
  }
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Artwork, TheGeneratorDrawsTheSameBytesEveryTime) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("auralind-artwork-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string command = std::string("\"") + AURALIND_ARTWORK_GENERATOR + "\" \"" + dir.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const picture& p : kPictures) {
    SCOPED_TRACE(p.name);
    const std::vector<std::uint8_t> again = readFile(dir / p.file);
    const std::span<const std::uint8_t> embedded = p.bytes();
    EXPECT_TRUE(std::equal(again.begin(), again.end(), embedded.begin(), embedded.end()));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace auralind::pictures
