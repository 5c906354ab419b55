#include "auralind/controls/controls.h"

#include <string>

#include "framework/param/builder.h"

namespace auralind {

namespace param = pelmor::param;

// The table is keyed by position: row i describes control i.
static_assert([] {
  for (size_t i = 0; i < kControls.size(); ++i) {
    if (kControls[i].id != i) return false;
  }
  return true;
}());

std::vector<std::unique_ptr<param::Parameter>> buildControls() {
  std::vector<std::unique_ptr<param::Parameter>> controls;
  controls.reserve(kControls.size());
  for (const controlRow& r : kControls) {
    param::Builder b = param::New(r.id, std::string(r.name));
    b.ShortName(std::string(r.shortName))
        .Range(r.min, r.max)
        .Default(r.plainDefault)
        .Steps(r.steps)
        .Unit(std::string(r.unit))
        .RemoveFlags(param::kCanAutomate)
        .AddFlags(r.flags);
    if (r.format != nullptr || r.parse != nullptr) b.Formatter(r.format, r.parse);
    // Built-in definitions: the table is fixed and checked by the tests.
    controls.push_back(b.TryBuild().first);
  }
  return controls;
}

}  // namespace auralind
