// The effect's plug-in class, as the factory offers it to hosts.
#pragma once

#include <memory>
#include <string_view>

#include "auralind/processor.h"
#include "framework/plugin/plugin_info.h"
#include "framework/plugin/contract.h"
#include "framework/plugin/product.h"

namespace auralind {

// Never change: hosts find the class in saved projects by the class id
// derived from it.
inline constexpr std::string_view kPluginID = "com.tarnwick.auralind.crosstalk";

// Stateless; every instance gets a new processor, with an editor from
// `editor` when one is given.
class crosstalkCancellation final : public pelmor::plugin::Plugin {
 public:
  explicit crosstalkCancellation(editorFactory editor = nullptr) : editor_(editor) {}
  std::unique_ptr<pelmor::plugin::Processor> CreateProcessor() const override;
  pelmor::plugin::Info GetInfo() const override;

 private:
  editorFactory editor_;
};

// The product "Auralind" by Tarnwick (no URL or e-mail) with its one class,
// for every format: the VST3 module passes the editor factory, the LV2 sound
// module none.
pelmor::plugin::Product product(editorFactory editor = nullptr);

}  // namespace auralind
