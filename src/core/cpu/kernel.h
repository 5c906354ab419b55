// How every kernel family describes its implementations: one entry per
// implementation, starting with its name and the instruction-set level
// (cpu::Level) it needs, followed by its function or functions. How a family
// then picks an entry is its own affair (a priority registry, a fixed choice
// at load, a choice by CPU features on first use); the description, and the
// list of the entries this machine runs, are the same for all of them.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/cpu/features.h"

namespace pelmor::cpu {

// The part of an entry every family shares: `struct Entry : KernelInfo { ... }`.
struct KernelInfo {
  std::string_view Name;
  int SIMDLevel = kNone;  // a Level
};

// The entry of a family with one function.
template <class Fn>
struct Kernel : KernelInfo {
  Fn Run = nullptr;
};

// The entries of `table` whose level this machine runs, in table order.
template <class Entry>
std::vector<Entry> Runnable(std::span<const Entry> table) {
  std::vector<Entry> out;
  for (const Entry& e : table) {
    if (Supports(e.SIMDLevel)) out.push_back(e);
  }
  return out;
}

}  // namespace pelmor::cpu
