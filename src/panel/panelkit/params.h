// Parameter edits as the panel sends them: the editor's parameter gateway
// and one bracketed gesture over it.
#pragma once

#include <cstdint>
#include <utility>

#include "core/error.h"

namespace pelmor::panelkit {

// Ids are parameter ids, values normalised (0..1).
class Params {
 public:
  virtual ~Params() = default;
  virtual core::Error BeginEdit(uint32_t id) const = 0;
  virtual core::Error EndEdit(uint32_t id) const = 0;
  // (current normalised value, found).
  virtual std::pair<double, bool> Normalized(uint32_t id) const = 0;
  virtual core::Error PerformEdit(uint32_t id, double value) const = 0;
};

inline constexpr core::ErrorKind ErrUnknownParameter{"editorkit: unknown parameter"};

// One parameter gesture: BeginEdit, PerformEdit for every value, EndEdit.
class ParamDrag {
 public:
  const Params* params = nullptr;

  // Ends a gesture still open, then opens one on `id`.
  core::Error Begin(uint32_t id, double x, double y);
  // Sends v clamped to 0..1; nothing without a gesture or for NaN.
  void Set(double v);
  void End();
  bool Active() const { return active_; }
  uint32_t ID() const { return id_; }

 private:
  uint32_t id_ = 0;
  bool active_ = false;
  double value_ = 0;
};

}  // namespace pelmor::panelkit
