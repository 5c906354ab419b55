// Per-program values of a fixed list of parameters. Selecting a program
// stores the current values into the program being left and loads the chosen
// one's; the whole bank travels in the custom state as a "PB01" block.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/error.h"
#include "framework/param/atomic_float.h"
#include "framework/param/parameter.h"
#include "framework/state/stream.h"

namespace pelmor::programbank {

inline constexpr core::ErrorKind ErrInvalidState{"invalid program bank state"};

inline constexpr char kTag[4] = {'P', 'B', '0', '1'};

class Bank {
 public:
  // Normalised factory value of a control in a program.
  using DefaultFunc = std::function<double(int32_t program, int32_t control)>;

  // `count` programs of `controls`, which must outlive the bank (the
  // processor's registered parameters); defaults outside [0, 1] are clamped
  // (NaN becomes 0) so that every saved block loads back. A negative count or
  // a null control is a fatal programming error.
  Bank(std::vector<param::Parameter*> controls, int32_t count, const DefaultFunc& defaults);
  ~Bank();
  Bank(const Bank&) = delete;
  Bank& operator=(const Bank&) = delete;

  // The program-change parameter whose plain value names the program shown;
  // like the controls, it must outlive the bank.
  void BindSelector(param::Parameter* selector);

  // Switches to program `index`; out-of-range indices are ignored. Lock-free
  // and allocation-free: may run on the audio thread.
  void Select(int32_t index);

  // Writes the block in one write: "PB01", then every stored value as a
  // little-endian 64-bit float, program by program. Never copies a program
  // while it is being stored.
  core::Error Save(state::Writer& w) const;
  // Reads at most one byte more than a valid block. No data: nothing
  // changes. A block of the wrong size, tag or a value outside [0, 1] is
  // ErrInvalidState and leaves the bank as it was. Parameters and the active
  // program are not touched.
  core::Error Load(state::Reader& r);

  int32_t Count() const { return count_; }
  int32_t ControlCount() const { return static_cast<int32_t>(controls_.size()); }
  int32_t Active() const { return active_.load(); }
  // 4 + 8 * Count() * ControlCount().
  size_t BlockSize() const;
  // The stored normalised value; NaN for indices out of range.
  double Stored(int32_t program, int32_t control) const;

 private:
  struct Slots;
  class SlotsRef;

  std::vector<param::Parameter*> controls_;
  int32_t count_;
  std::atomic<param::Parameter*> selector_{nullptr};
  std::atomic<int32_t> active_{0};
  std::atomic<Slots*> slots_;
  mutable std::atomic<int32_t> slotUsers_{0};  // readers of slots_; Load frees the old array at 0
};

inline std::unique_ptr<Bank> New(std::vector<param::Parameter*> controls, int32_t count,
                                 const Bank::DefaultFunc& defaults) {
  return std::make_unique<Bank>(std::move(controls), count, defaults);
}

}  // namespace pelmor::programbank
