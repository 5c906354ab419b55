/*
 * Holds one array of values, program after program, behind an atomic pointer. Select writes the
 * controls into the program being left and then sets them from the new one, while Save copies the
 * array and Load replaces it whole. SlotsRef keeps an array alive while it is in use, and the
 * revision count tells Save whether a program was stored during its copy.
 */
#include "programbank/bank.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <thread>

#include "core/fatal.h"

namespace pelmor::programbank {

struct Bank::Slots {
  explicit Slots(size_t n) : values(new param::AtomicFloat64[n]), size(n) {}
  std::atomic<uint64_t> revision{0};  // odd while a program is being stored
  std::unique_ptr<param::AtomicFloat64[]> values;
  size_t size;
};

// Pins the current slot array against a concurrent Load.
class Bank::SlotsRef {
 public:
  explicit SlotsRef(const Bank& b) : bank_(b) {
    // Counting comes before reading the pointer. In the other order, Load could see a count of 0
    // and delete the array between the two steps.
    bank_.slotUsers_.fetch_add(1);
    slots_ = bank_.slots_.load();
  }
  ~SlotsRef() { bank_.slotUsers_.fetch_sub(1); }
  Slots* operator->() const { return slots_; }

 private:
  const Bank& bank_;
  Slots* slots_;
};

Bank::Bank(std::vector<param::Parameter*> controls, int32_t count, const DefaultFunc& defaults)
    : controls_(std::move(controls)), count_(count) {
  if (count < 0) core::Fatal("programbank: negative program count");
  for (const param::Parameter* c : controls_) {
    if (!c) core::Fatal("programbank: null control");
  }
  const size_t n = controls_.size();
  auto slots = std::make_unique<Slots>(static_cast<size_t>(count) * n);
  for (int32_t p = 0; p < count; ++p) {
    for (size_t c = 0; c < n; ++c) {
      const double v = defaults ? defaults(p, static_cast<int32_t>(c)) : 0;
      slots->values[static_cast<size_t>(p) * n + c].Store(param::ClampNormalized(v));
    }
  }
  slots_.store(slots.release());
}

Bank::~Bank() { delete slots_.load(); }

// Binding null makes Select rely on active_ again.
void Bank::BindSelector(param::Parameter* selector) { selector_.store(selector); }

size_t Bank::BlockSize() const { return sizeof kTag + 8 * static_cast<size_t>(count_) * controls_.size(); }

double Bank::Stored(int32_t program, int32_t control) const {
  if (program < 0 || program >= count_ || control < 0 || control >= ControlCount()) return std::nan("");
  SlotsRef slots(*this);
  return slots->values[static_cast<size_t>(program) * controls_.size() + static_cast<size_t>(control)].Load();
}

void Bank::Select(int32_t index) {
  if (index < 0 || index >= count_) return;
  int32_t previous = active_.exchange(index);
  // With a selector bound, its plain value names the program being left, not active_: 2.7 means
  // program 2. A value out of range or NaN gives -1, so nothing is stored but the new program is
  // still loaded.
  if (const param::Parameter* sel = selector_.load()) {
    const double shown = std::trunc(sel->GetPlain());
    previous = shown >= 0 && shown < count_ ? static_cast<int32_t>(shown) : -1;
  }
  if (index == previous) return;

  const size_t n = controls_.size();
  SlotsRef slots(*this);
  if (previous >= 0 && previous < count_) {
    const size_t base = static_cast<size_t>(previous) * n;
    // The first increment makes the revision odd and the second even again, so a copy overlapping
    // the stores is noticed. Storing must come before the SetNormalized calls below, which
    // overwrite the values being kept.
    slots->revision.fetch_add(1);
    for (size_t c = 0; c < n; ++c) slots->values[base + c].Store(controls_[c]->GetNormalized());
    slots->revision.fetch_add(1);
  }
  const size_t base = static_cast<size_t>(index) * n;
  for (size_t c = 0; c < n; ++c) controls_[c]->SetNormalized(slots->values[base + c].Load());
}

core::Error Bank::Save(state::Writer& w) const {
  std::vector<uint8_t> block(BlockSize());
  std::memcpy(block.data(), kTag, sizeof kTag);
  {
    SlotsRef slots(*this);
    for (;;) {
      const uint64_t before = slots->revision.load();
      if (before % 2 == 1) {
        std::this_thread::yield();
        continue;
      }
      for (size_t i = 0; i < slots->size; ++i) {
        const uint64_t bits = slots->values[i].LoadBits();
        // Shifting fixes the byte order, lowest byte first, on any host.
        for (size_t b = 0; b < 8; ++b) block[sizeof kTag + 8 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
      }
      // If the revision went from 4 to 6 during the copy, the block may mix old and new values and
      // is copied again.
      if (slots->revision.load() == before) break;
    }
  }
  return state::WriteAll(w, block);
}

core::Error Bank::Load(state::Reader& r) {
  const size_t size = BlockSize();
  // The extra byte exposes data that is too long: 2 programs of 3 controls need 52 bytes, so
  // reading 53 is an error.
  std::vector<uint8_t> block(size + 1);
  core::Result<size_t> got = state::ReadAtMost(r, block);
  if (!got.Ok()) return got.Err();
  if (*got == 0) return {};
  if (*got != size || std::memcmp(block.data(), kTag, sizeof kTag) != 0) return ErrInvalidState;

  // Integer division drops the 4 tag bytes: 52 / 8 = 6 values.
  auto fresh = std::make_unique<Slots>(size / 8);
  for (size_t i = 0; i < fresh->size; ++i) {
    uint64_t bits = 0;
    for (size_t b = 0; b < 8; ++b) bits |= static_cast<uint64_t>(block[sizeof kTag + 8 * i + b]) << (8 * b);
    const double v = std::bit_cast<double>(bits);
    // Written as a negation so that NaN fails too. Returning here frees the new array, and the
    // current one has not been touched.
    if (!(v >= 0 && v <= 1)) return ErrInvalidState;
    fresh->values[i].Store(v);
  }
  Slots* old = slots_.exchange(fresh.release());
  // Readers that picked up the old array before the swap finish with it first.
  while (slotUsers_.load() != 0) std::this_thread::yield();
  delete old;
  return {};
}

}  // namespace pelmor::programbank
