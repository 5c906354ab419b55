/*
 * Builds the text report on a loaded plug-in and returns it as one string; nothing is printed
 * here. DescribePlugin writes the heading lines itself and collects parameters, programs and buses
 * as rows of strings. Table can align rows only once it has seen the complete set, so a section is
 * gathered first and appended afterwards. FlagWords supplies the text of the flags column.
 */
#include "tools/cli/info.h"

#include <algorithm>

#include "core/format.h"
#include "vst3/controller.h"

namespace pelmor::cli {
namespace {

using PI = vst3::ParameterInfo;

// Rows of cells, printed with columns padded to their widest cell.
std::string Table(const std::vector<std::vector<std::string>>& rows, std::string_view indent) {
  // The first pass finds the widest cell of each column and grows the list when a longer row turns
  // up, so rows may differ in length.
  std::vector<size_t> width;
  for (const auto& r : rows) {
    if (width.size() < r.size()) width.resize(r.size(), 0);
    for (size_t i = 0; i < r.size(); ++i) width[i] = std::max(width[i], r[i].size());
  }
  std::string out;
  for (const auto& r : rows) {
    std::string line(indent);
    for (size_t i = 0; i < r.size(); ++i) {
      line += r[i];
      // The last cell gets no padding. Others are filled to two spaces past the column width: at
      // width 5, "id" is followed by 5 - 2 + 2 = 5 spaces. Empty cells at the end of a row can
      // still leave blanks, which the next loop strips.
      if (i + 1 < r.size()) line.append(width[i] - r[i].size() + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string BusLines(const pluginhost::Plugin& plugin, vst3::MediaType type, std::string_view kind) {
  std::vector<std::vector<std::string>> rows;
  for (vst3::BusDirection dir : {vst3::kInput, vst3::kOutput}) {
    // The index restarts at 0 for each direction. Without any bus of this type there are no rows
    // and the result is an empty string.
    const std::vector<pluginhost::Bus> buses = plugin.Buses(type, dir);
    for (size_t i = 0; i < buses.size(); ++i) {
      const pluginhost::Bus& b = buses[i];
      std::string what = b.busType == vst3::kMain ? "main" : "aux";
      if (b.flags & vst3::BusInfo::kDefaultActive) what += ", active by default";
      rows.push_back({core::Format("%s %s", kind, dir == vst3::kInput ? "in" : "out"), core::Format("%d", i),
                      core::Quote(b.name), core::Format("%d channel%s", b.channels, b.channels == 1 ? "" : "s"),
                      what});
    }
  }
  return Table(rows, "  ");
}

}  // namespace

std::string FlagWords(int32_t flags) {
  static constexpr std::pair<int32_t, std::string_view> kWords[] = {
      {PI::kCanAutomate, "automatable"}, {PI::kIsReadOnly, "read-only"},   {PI::kIsWrapAround, "wrap-around"},
      {PI::kIsList, "list"},             {PI::kIsHidden, "hidden"},        {PI::kIsProgramChange, "program change"},
      {PI::kIsBypass, "bypass"},
  };
  std::string out;
  // Words follow the order of this table, and bits without an entry are passed over. If nothing
  // matches, "-" keeps the column from being blank.
  for (const auto& [bit, word] : kWords) {
    if (flags & bit) {
      if (!out.empty()) out += ", ";
      out += word;
    }
  }
  return out.empty() ? "-" : out;
}

std::string DescribePlugin(const pluginhost::Module& module, const pluginhost::Plugin& plugin) {
  const pluginhost::FactoryInfo& f = module.Info();
  const pluginhost::ClassInfo& c = plugin.Class();
  std::string out;
  out += core::Format("Module    %s\n", module.Path());
  out += core::Format("Vendor    %s", f.vendor);
  if (!f.url.empty()) out += core::Format("  %s", f.url);
  if (!f.email.empty()) out += core::Format("  %s", f.email);
  out += "\n";
  out += core::Format("Class     %s (%s", c.name, c.category);
  if (!c.subCategories.empty()) out += core::Format(", %s", c.subCategories);
  out += ")\n";
  if (!c.version.empty() || !c.vendor.empty()) {
    out += core::Format("Version   %s by %s, %s\n", c.version, c.vendor, c.sdkVersion);
  }
  out += core::Format("Processing  latency %d samples, tail %d samples%s\n", plugin.LatencySamples(),
                      plugin.TailSamples(), plugin.SeparateController() ? ", separate controller" : "");

  out += core::Format("\nParameters (%d)\n", plugin.Parameters().size());
  std::vector<std::vector<std::string>> rows = {{"id", "name", "short", "unit", "range", "default", "steps", "flags"}};
  for (const pluginhost::Parameter& p : plugin.Parameters()) {
    // The range is the display text of both ends of the normalized scale, 0.0 and 1.0. A step
    // count of 0 means a continuous parameter in VST3 and is shown as "-".
    rows.push_back({core::Format("%d", p.id), p.title, p.shortTitle, p.units.empty() ? "-" : p.units,
                    plugin.FormatValue(p.id, 0.0) + " .. " + plugin.FormatValue(p.id, 1.0),
                    plugin.FormatValue(p.id, p.defaultValue), p.stepCount == 0 ? "-" : core::Format("%d", p.stepCount),
                    FlagWords(p.flags)});
  }
  out += Table(rows, "  ");

  for (const pluginhost::ProgramList& l : plugin.ProgramLists()) {
    out += core::Format("\nPrograms: %q (list %d)\n", l.name, l.id);
    std::vector<std::vector<std::string>> prows;
    for (size_t i = 0; i < l.programs.size(); ++i) prows.push_back({core::Format("%d", i), l.programs[i]});
    out += Table(prows, "  ");
  }
  if (plugin.ProgramLists().empty()) out += "\nPrograms: none\n";

  out += "\nBuses\n";
  out += BusLines(plugin, vst3::kAudio, "audio");
  out += BusLines(plugin, vst3::kEvent, "event");
  return out;
}

}  // namespace pelmor::cli
