// `auralind info`: what a DAW learns about the plug-in when it scans it.
#pragma once

#include <string>

#include "tools/pluginhost/module.h"
#include "tools/pluginhost/plugin.h"

namespace pelmor::cli {

// The flag words of a parameter ("automatable, list, bypass").
std::string FlagWords(int32_t flags);

// The whole report: module, vendor, class, parameters, programs, buses.
std::string DescribePlugin(const pluginhost::Module& module, const pluginhost::Plugin& plugin);

}  // namespace pelmor::cli
