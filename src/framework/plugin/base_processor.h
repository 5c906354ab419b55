// A ready-made partial processor: owns the parameter registry and the bus
// configuration, stores the sample rate and runs optional product hooks.
#pragma once

#include <functional>
#include <optional>

#include "framework/bus/configuration.h"
#include "framework/param/registry.h"
#include "framework/plugin/contract.h"

namespace pelmor::plugin {

class BaseProcessor : public Processor {
 public:
  // The given buses, or the default stereo configuration; an empty registry.
  explicit BaseProcessor(std::optional<bus::Configuration> buses = std::nullopt);

  bus::Configuration* GetBuses() override { return &buses_; }
  int32_t GetLatencySamples() override { return 0; }
  param::Registry* GetParameters() override { return &params_; }
  int32_t GetTailSamples() override { return 0; }
  // Stores the rate, then runs the initialise hook if there is one.
  core::Error Initialize(double sampleRate, int32_t maxBlockSize) override;
  // On deactivation runs the reset hook first, then the set-active hook.
  core::Error SetActive(bool active) override;

  param::Registry& Parameters() { return params_; }
  double SampleRate() const { return sampleRate_; }

  void OnInitialize(std::function<core::Error(double sampleRate, int32_t maxBlockSize)> fn) {
    onInitialize_ = std::move(fn);
  }
  void OnSetActive(std::function<core::Error(bool active)> fn) { onSetActive_ = std::move(fn); }
  void OnReset(std::function<void()> fn) { onReset_ = std::move(fn); }

 private:
  param::Registry params_;
  bus::Configuration buses_;
  double sampleRate_ = 0;
  std::function<core::Error(double, int32_t)> onInitialize_;
  std::function<core::Error(bool)> onSetActive_;
  std::function<void()> onReset_;
};

}  // namespace pelmor::plugin
