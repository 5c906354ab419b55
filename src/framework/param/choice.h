// List parameters: a fixed set of named options with consecutive values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/param/builder.h"

namespace pelmor::param {

struct ChoiceOption {
  double Value = 0;  // plain value
  std::string Name;
  std::vector<std::string> Aliases;  // further accepted input texts
};

// A builder of a list parameter over consecutive whole option values in
// ascending order; its texts are the option names (and aliases on input).
// Without options: "%q: choice parameter requires at least one option".
Builder Choice(uint32_t id, std::string name, std::vector<ChoiceOption> options);

// The name of the option with exactly this value, else the option at index
// trunc(plain), else "Unknown".
FormatFunc ChoiceFormatter(std::vector<ChoiceOption> options);
// The value of the first option whose name equals the text ignoring case, or
// one of whose aliases equals the trimmed text ignoring case; else
// "unknown option: <text>".
ParseFunc ChoiceParser(std::vector<ChoiceOption> options);

}  // namespace pelmor::param
