/*
 * Runs the optional hooks around initialisation and activation, reporting success where a hook is
 * absent.
 */
#include "framework/plugin/base_processor.h"

namespace pelmor::plugin {

BaseProcessor::BaseProcessor(std::optional<bus::Configuration> buses)
    : buses_(buses ? std::move(*buses) : bus::Stereo()) {}

core::Error BaseProcessor::Initialize(double sampleRate, int32_t maxBlockSize) {
  // Stored first so that the hook can already read SampleRate().
  sampleRate_ = sampleRate;
  if (onInitialize_) return onInitialize_(sampleRate, maxBlockSize);
  return {};
}

core::Error BaseProcessor::SetActive(bool active) {
  // Runs even if the set-active hook then fails.
  if (!active && onReset_) onReset_();
  if (onSetActive_) return onSetActive_(active);
  return {};
}

}  // namespace pelmor::plugin
