/*
 * Builds LV2 preset bundles in memory and compares their Turtle text and names. Lv2Preset turns a
 * plugin URI, a folder prefix, a label and port values into a manifest, a preset file and the
 * names for both. The label goes two ways: escaped by TurtleString for the text, and reduced by
 * SafeName for the folder and file names.
 */
#include "tools/files/lv2preset.h"

#include <gtest/gtest.h>

#include "lv2/turtle.h"

namespace pelmor::files {
namespace {

TEST(Lv2Preset, TheBundleNamesThePresetByItsFileAndGivesEveryPortItsValue) {
  // The four values cover a fraction, an exponent, a whole number written without a decimal point,
  // and 0.1, which has no exact binary form.
  const Lv2PresetBundle b =
      Lv2Preset("urn:x:plug", "Plug-", "Living Room", {{"gain", -2.5}, {"tiny", 1e-9}, {"steps", 12}, {"f", 0.1}});
  // The folder is the prefix, the label in its file name form and ".preset.lv2"; the blank in the
  // label becomes an underscore.
  EXPECT_EQ(b.names.folder, "Plug-Living_Room.preset.lv2");
  EXPECT_EQ(b.names.presetFile, "Living_Room.ttl");
  constexpr std::string_view kPrefixes =
      "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
      "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
      "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n";
  // The manifest describes the preset but holds no values; rdfs:seeAlso points a host to the file
  // that does.
  EXPECT_EQ(b.manifest, std::string(kPrefixes) +
                            "<Living_Room.ttl>\n"
                            "  a pset:Preset ;\n"
                            "  lv2:appliesTo <urn:x:plug> ;\n"
                            "  rdfs:label \"Living Room\" ;\n"
                            "  rdfs:seeAlso <Living_Room.ttl> .\n");
  // The subject must be the same as in the manifest for a host to join the two. Ports are
  // separated by commas, and the full stop follows the last one.
  EXPECT_EQ(b.preset, std::string(kPrefixes) +
                          "<Living_Room.ttl>\n"
                          "  a pset:Preset ;\n"
                          "  lv2:appliesTo <urn:x:plug> ;\n"
                          "  rdfs:label \"Living Room\" ;\n"
                          "  lv2:port [\n"
                          "      lv2:symbol \"gain\" ;\n"
                          "      pset:value -2.5\n"
                          "    ] ,\n"
                          "    [\n"
                          "      lv2:symbol \"tiny\" ;\n"
                          "      pset:value 1e-09\n"
                          "    ] ,\n"
                          "    [\n"
                          "      lv2:symbol \"steps\" ;\n"
                          "      pset:value 12\n"
                          "    ] ,\n"
                          "    [\n"
                          "      lv2:symbol \"f\" ;\n"
                          "      pset:value 0.1\n"
                          "    ] .\n");
}

TEST(Lv2Preset, ValuesAreTheShortestTextOfTheFloatAPortHolds) {
  // A double carries more digits than the port's float keeps: 163.99999999999997 rounds to the
  // float 164 and must be written so.
  const struct {
    double value;
    const char* text;
  } cases[] = {{163.99999999999997, "164"}, {-2.3699999999999997, "-2.37"}, {1.0 / 3, "0.33333334"},
               {1.0000000827e-09, "1.0000001e-09"}, {-0.0, "-0"}, {20000.0, "20000"}};
  for (const auto& c : cases) {
    const std::string t = Lv2Preset("urn:x", "", "p", {{"v", c.value}}).preset;
    // "pset:value " is 11 characters long, so this is where the number starts; it runs to the end
    // of the line.
    const size_t at = t.find("pset:value ") + 11;
    EXPECT_EQ(t.substr(at, t.find('\n', at) - at), c.text);
    // Reading the short text back must give the same float, so nothing is lost by shortening.
    EXPECT_EQ(std::stof(c.text), static_cast<float>(c.value)) << c.text;
  }
}

TEST(Lv2Preset, LabelsAreTurtleStringsAndFileNamesAreSafe) {
  const struct {
    std::string label, turtle, safe;
  } cases[] = {
      {"Living Room", "\"Living Room\"", "Living_Room"},
      {"Room \"B\" \\ K\u00f6ln", "\"Room \\\"B\\\" \\\\ K\u00f6ln\"", "Room_B_K_ln"},
      {"a\nb\rc\td", "\"a\\nb\\rc\\td\"", "a_b_c_d"},
      {"bell\x07 del\x7f", "\"bell\\u0007 del\\u007F\"", "bell_del_"},
      {"bad \xff byte", "\"bad \xef\xbf\xbd byte\"", "bad_byte"},
      {"../up", "\"../up\"", "_up"},
      {".hidden", "\".hidden\"", "_hidden"},
      {"<a> {b} | c:d", "\"<a> {b} | c:d\"", "_a_b_c_d"},
      {"keep-these_09AZaz", "\"keep-these_09AZaz\"", "keep-these_09AZaz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lv2::TurtleString(c.label), c.turtle) << c.label;
    EXPECT_EQ(SafeName(c.label), c.safe) << c.label;
    const Lv2PresetBundle b = Lv2Preset("urn:x", "X-", c.label, {{"v", 1}});
    // The label must read the same in both files, escapes included.
    EXPECT_NE(b.manifest.find("rdfs:label " + c.turtle + " ;"), std::string::npos) << b.manifest;
    EXPECT_NE(b.preset.find("rdfs:label " + c.turtle + " ;"), std::string::npos) << b.preset;
    EXPECT_EQ(b.names.folder, "X-" + c.safe + ".preset.lv2");
  }
}

TEST(Lv2Preset, TheUserFolderIsUnderHome) { EXPECT_EQ(Lv2UserFolder("/home/u"), "/home/u/.lv2"); }

}  // namespace
}  // namespace pelmor::files
