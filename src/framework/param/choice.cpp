/*
 * Builds list parameters on top of Builder, deriving range, steps and default from the options.
 * The formatter and parser it installs each keep their own immutable option list, so they don't
 * depend on the caller's vector.
 */
#include "framework/param/choice.h"

#include <cmath>
#include <memory>

#include "core/format.h"
#include "core/text.h"
#include "framework/param/errors.h"

namespace pelmor::param {

FormatFunc ChoiceFormatter(std::vector<ChoiceOption> options) {
  // Copies of the returned function share this one list.
  auto shared = std::make_shared<const std::vector<ChoiceOption>>(std::move(options));
  return [shared](double plain) -> std::string {
    const auto& opts = *shared;
    for (const ChoiceOption& o : opts) {
      if (o.Value == plain) return o.Name;
    }
    // Non-finite values must be kept from the index cast. With values 0, 1, 2, a plain 1.7 matches
    // none exactly and gives index 1.
    if (std::isfinite(plain)) {
      const double index = std::trunc(plain);
      if (index >= 0 && index < static_cast<double>(opts.size())) return opts[static_cast<size_t>(index)].Name;
    }
    return "Unknown";
  };
}

ParseFunc ChoiceParser(std::vector<ChoiceOption> options) {
  auto shared = std::make_shared<const std::vector<ChoiceOption>>(std::move(options));
  return [shared](std::string_view text) -> core::Result<double> {
    const std::string_view trimmed = core::TrimSpace(text);
    for (const ChoiceOption& o : *shared) {
      if (core::EqualFold(text, o.Name)) return o.Value;
      for (const std::string& alias : o.Aliases) {
        if (core::EqualFold(trimmed, alias)) return o.Value;
      }
    }
    return core::Errorf("%w: %s", core::Error(ErrUnknownOption), text);
  };
}

Builder Choice(uint32_t id, std::string name, std::vector<ChoiceOption> options) {
  Builder b(id, name);
  if (options.empty()) {
    b.Range(0, 1);
    // A null parser makes ParseValue fall back to ParseFloat.
    b.Formatter([](double) { return std::string(); }, nullptr);
    b.errs_.push_back(core::Errorf("%q: %w", name, core::Error(ErrNoOptions)));
    return b;
  }
  b.Range(options.front().Value, options.back().Value);
  // Options 0, 1, 2 give range 0..2 and 2 steps, as TryBuild requires. A single option gives max
  // == min, which TryBuild reports.
  b.Steps(static_cast<int32_t>(options.size() - 1));
  b.Default(options.front().Value);
  b.AddFlags(kIsList);
  b.Formatter(ChoiceFormatter(options), ChoiceParser(options));
  return b;
}

}  // namespace pelmor::param
