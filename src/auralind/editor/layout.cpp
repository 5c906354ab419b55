/*
 * Turns the control table into a panel description and builds an editor panel from it. newPanel
 * fills a parameter mapping first, then crosstalkLayout walks the table and adds a switch or a
 * dial for the rows that have one, with steps and texts picked by the dial's scale. The mapping is
 * shared: the panel binds to it, and the parse closures of the dials hold it too, so it lives as
 * long as the layout's closures do.
 */
#include "auralind/editor/layout.h"

#include <string>
#include <string_view>
#include <utility>

#include "auralind/controls/controls.h"
#include "auralind/editor/graphite.h"
#include "auralind/editor/readouts.h"
#include "auralind/editor/switches.h"

namespace auralind {

namespace panelkit = pelmor::panelkit;

namespace {

using formatFunc = std::string (*)(double);
using parseFunc = std::pair<double, bool> (*)(std::string_view, double);

// How each dial steps, shows its value and reads typed text (no parse
// function: the panel's own parsing).
struct dialText {
  double step;  // plain units; 0: the parameter's own steps
  formatFunc format;
  parseFunc parse;
};

dialText textOf(dialScale scale) {
  switch (scale) {
    case dialScale::centimetres:
      return {0.1, distanceReadout, parseDistanceReadout};
    case dialScale::stages:
      return {0, stepsReadout, nullptr};
    case dialScale::hertz:
      // The step counts positions on the logarithmic travel, not hertz, because the mirror
      // parameter's plain range is 0 … kHertzPositions. One step is therefore the same frequency
      // ratio anywhere on the dial.
      return {1, frequencyReadout, parseFrequencyReadout};
    case dialScale::decibels:
    case dialScale::none:
      break;
  }
  return {0.1, decibelReadout, nullptr};
}

}  // namespace

panelkit::Layout crosstalkLayout(const std::shared_ptr<const editorParams>& params) {
  panelkit::Layout layout;
  layout.Title = "Crosstalk Cancellation";
  layout.Width = kEditorWidth;
  layout.Height = kEditorHeight;
  layout.Skin = std::make_shared<graphite>();

  for (const controlRow& row : kControls) {
    const editorRow& e = row.editor;
    const facePlace& place = e.place;
    const uint32_t id = row.id;
    if (e.widget == widgetKind::toggle) {
      panelkit::Switch sw;
      sw.Common.ID = id;
      // The closure gets its own copy of the flag, so the state is fixed when the layout is made.
      const bool enabled = e.enabled;
      sw.Common.Enabled = [enabled] { return enabled; };
      sw.Hit = [place](double x, double y) { return switchHit(place, x, y); };
      sw.X = place.x;
      sw.Y = place.y;
      layout.Add(std::move(sw));
      continue;
    }
    // Rows that are neither switch nor dial get no widget, though their parameters can still be
    // reached through the mapping.
    if (!e.isDial()) continue;
    const dialText text = textOf(e.scale);
    panelkit::Dial dial;
    dial.Common.ID = id;
    dial.Common.Step = text.step;
    dial.Common.Format = text.format;
    if (text.parse != nullptr) {
      // A bare typed number is read in the unit the dial shows now.
      dial.Common.Parse = [params, id, parse = text.parse](std::string_view typed) {
        // Asked when the text is typed, not when the layout is made. Normalized gives the dial's
        // own travel, which is the scale the parse functions expect for the current value.
        return parse(typed, params->Normalized(id).first);
      };
    }
    dial.X = place.x;
    dial.Y = place.y;
    dial.Radius = place.radius;
    dial.ValueY = place.valueY;
    layout.Add(std::move(dial));
  }
  return layout;
}

pelmor::core::Result<std::unique_ptr<panelkit::Panel>> newPanel(
    std::shared_ptr<const pelmor::plugin::EditorParams> params, const parameterTable& host) {
  auto mapping = std::make_shared<editorParams>();
  mapping->Params = std::move(params);
  mapping->host = host;
  // The table must be complete before Panel::New binds to it. It points at the host's parameters
  // without owning them, so they have to outlive the panel.
  mapping->dials = dialParameters(host);
  return panelkit::Panel::New(mapping, *mapping, crosstalkLayout(mapping));
}

}  // namespace auralind
