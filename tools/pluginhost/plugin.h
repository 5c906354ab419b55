// One instance of a plug-in class, driven only through its VST3 interfaces:
// IComponent, IAudioProcessor, IEditController (the same object or a separate
// controller class), IUnitInfo, and IBStream for state.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/result.h"
#include "tools/pluginhost/instance.h"
#include "tools/pluginhost/module.h"
#include "tools/pluginhost/parameter_changes.h"
#include "vst3/controller.h"
#include "vst3/audio_processor.h"

namespace pelmor::pluginhost {

inline constexpr core::ErrorKind ErrInstance{"host: cannot create plug-in instance"};
inline constexpr core::ErrorKind ErrUnknownParameter{"host: unknown parameter"};
inline constexpr core::ErrorKind ErrBadValue{"host: value not accepted"};
inline constexpr core::ErrorKind ErrOutOfRange{"host: value out of range"};
inline constexpr core::ErrorKind ErrUnknownProgram{"host: unknown program"};
inline constexpr core::ErrorKind ErrState{"host: state not accepted"};
inline constexpr core::ErrorKind ErrSetup{"host: processing set-up refused"};
inline constexpr core::ErrorKind ErrProcess{"host: processing failed"};

struct Parameter {
  vst3::ParamID id = 0;
  std::string title;
  std::string shortTitle;
  std::string units;
  int32_t stepCount = 0;
  double defaultValue = 0;
  int32_t unitId = 0;
  int32_t flags = 0;

  bool Has(int32_t flag) const { return (flags & flag) != 0; }
};

struct ProgramList {
  int32_t id = 0;
  std::string name;
  std::vector<std::string> programs;
};

// A program as the value of the program-change parameter that selects it.
struct ProgramChoice {
  std::string name;
  int32_t index = 0;
  vst3::ParamID parameter = 0;
  double normalized = 0;
};

struct Bus {
  std::string name;
  int32_t channels = 0;
  int32_t busType = 0;
  uint32_t flags = 0;
};

class Plugin {
 public:
  // Creates and initialises an instance of `cls`.
  static core::Result<std::unique_ptr<Plugin>> Create(std::shared_ptr<Module> module, const ClassInfo& cls);
  // Loads the module at `path` and creates an instance of its effect class.
  static core::Result<std::unique_ptr<Plugin>> OpenEffect(const std::string& path);
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  const ClassInfo& Class() const { return class_; }
  bool SeparateController() const { return separateController_; }

  // Parameters, in the controller's order.
  const std::vector<Parameter>& Parameters() const { return params_; }
  // By id (digits) or by name or short name, ignoring case.
  core::Result<Parameter> FindParameter(std::string_view nameOrId) const;
  // The normalised value the plug-in parses `text` to, for `p`. A text
  // beyond either end of the parameter's range is refused (ErrOutOfRange),
  // not clamped.
  core::Result<double> ParseValue(const Parameter& p, std::string_view text) const;
  // The plug-in's display text of `normalized`; empty when it gives none.
  std::string FormatValue(vst3::ParamID id, double normalized) const;
  double ToPlain(vst3::ParamID id, double normalized) const;
  double ToNormalized(vst3::ParamID id, double plain) const;
  double Normalized(vst3::ParamID id) const;
  // Sets a value through the controller, as a DAW does for a user edit.
  core::Error SetNormalized(vst3::ParamID id, double normalized);

  const std::vector<ProgramList>& ProgramLists() const { return programLists_; }
  // A factory program by name (ignoring case) or by number (0-based).
  core::Result<ProgramChoice> FindProgram(std::string_view nameOrNumber) const;

  std::vector<Bus> Buses(vst3::MediaType type, vst3::BusDirection dir) const;
  uint32_t LatencySamples() const;
  uint32_t TailSamples() const;

  // The component state: what a DAW stores in its project.
  core::Error LoadState(std::string_view bytes);
  // The component state handed to the controller (setComponentState), as a
  // DAW does after the component's own when it loads a preset.
  core::Error LoadControllerState(std::string_view componentState);
  core::Result<std::string> SaveState() const;

  // Stereo in, stereo out at `sampleRate` with blocks of up to `maxBlock`
  // frames; activates the instance and starts processing.
  core::Error Start(double sampleRate, int32_t maxBlock);
  // Processes `frames` frames (at most maxBlock) with the block's parameter
  // changes. `position` is the block's first frame in the project.
  core::Error Process(float* const in[2], float* const out[2], int32_t frames, ParameterChanges& changes,
                      int64_t position);
  // Stops processing and deactivates; safe to call when not started.
  void Stop();

  // The controller's editor view ("editor") with one reference, or null when
  // the plug-in has none.
  vst3::IPlugView* CreateView() const;

 private:
  Plugin() = default;
  void ReadParameters();
  void ReadPrograms();
  // The plug-in's normalised value for `text` as it gives it (none when it
  // refuses the text).
  std::optional<double> Parse(const Parameter& p, std::string_view text) const;
  // True when `text`, parsed to `v`, lies beyond an end of the range.
  bool Beyond(const Parameter& p, std::string_view text, double v) const;

  std::shared_ptr<Module> module_;
  ClassInfo class_;
  std::unique_ptr<Instance> instance_;
  // The instance's faces; the controller is a separate object of its own
  // when separateController_ is set.
  vst3::IComponent* component() const { return instance_->component; }
  vst3::IAudioProcessor* processor() const { return instance_->audio; }
  vst3::IEditController* controller_ = nullptr;
  vst3::IUnitInfo* units_ = nullptr;
  bool separateController_ = false;
  bool componentInitialized_ = false;
  bool controllerInitialized_ = false;
  bool active_ = false;
  bool processing_ = false;
  double sampleRate_ = 0;
  int32_t maxBlock_ = 0;
  // What every block hands the plug-in, set up at Start: Process moves the
  // transport on and points the buses at the caller's buffers.
  struct BlockData;
  std::unique_ptr<BlockData> block_;
  std::vector<Parameter> params_;
  std::vector<ProgramList> programLists_;
  struct Handler;
  std::unique_ptr<Handler> handler_;
};

}  // namespace pelmor::pluginhost
