#include "core/diagnostics/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <typeinfo>
#include <vector>

namespace pelmor::diagnostics {
namespace {

constexpr int kMaxFrames = 64;

// The function symbols of one ELF file (its full symbol table when present).
class symbolTable {
 public:
  explicit symbolTable(const char* path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return;
    bytes_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (bytes_.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes_.data(), ELFMAG, SELFMAG) != 0 ||
        bytes_[EI_CLASS] != ELFCLASS64) {
      return;
    }
    const auto* eh = at<Elf64_Ehdr>(0);
    if (eh == nullptr || eh->e_shentsize != sizeof(Elf64_Shdr)) return;
    for (const Elf64_Word want : {SHT_SYMTAB, SHT_DYNSYM}) {
      for (int i = 0; i < eh->e_shnum; ++i) {
        const auto* sh = at<Elf64_Shdr>(eh->e_shoff + i * sizeof(Elf64_Shdr));
        if (sh == nullptr || sh->sh_type != want || sh->sh_link >= eh->e_shnum) continue;
        const auto* str = at<Elf64_Shdr>(eh->e_shoff + sh->sh_link * sizeof(Elf64_Shdr));
        if (str == nullptr) continue;
        syms_ = sh;
        strs_ = str;
        return;
      }
    }
  }

  // The name of the function containing `offset` (file virtual address) and the distance into it.
  bool find(uint64_t offset, std::string* name, uint64_t* into) const {
    if (syms_ == nullptr) return false;
    const size_t n = syms_->sh_size / sizeof(Elf64_Sym);
    for (size_t i = 0; i < n; ++i) {
      const auto* s = at<Elf64_Sym>(syms_->sh_offset + i * sizeof(Elf64_Sym));
      if (s == nullptr || ELF64_ST_TYPE(s->st_info) != STT_FUNC || s->st_value == 0) continue;
      if (offset < s->st_value || offset >= s->st_value + (s->st_size ? s->st_size : 1)) continue;
      if (strs_->sh_offset + s->st_name >= bytes_.size()) return false;
      *name = bytes_.data() + strs_->sh_offset + s->st_name;
      *into = offset - s->st_value;
      return true;
    }
    return false;
  }

 private:
  template <class T>
  const T* at(uint64_t off) const {
    return off + sizeof(T) <= bytes_.size() ? reinterpret_cast<const T*>(bytes_.data() + off) : nullptr;
  }
  std::vector<char> bytes_;
  const Elf64_Shdr* syms_ = nullptr;
  const Elf64_Shdr* strs_ = nullptr;
};

std::string demangle(const std::string& name) {
  int status = 0;
  char* d = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  std::string out = status == 0 && d != nullptr ? d : name;
  std::free(d);
  return out;
}

std::string format(void* const* frames, int n) {
  std::map<std::string, symbolTable> tables;
  std::string out;
  char buf[64];
  for (int i = 0; i < n; ++i) {
    Dl_info info{};
    const bool found = dladdr(frames[i], &info) != 0 && info.dli_fname != nullptr;
    std::snprintf(buf, sizeof buf, "#%-2d ", i);
    out += buf;
    if (!found) {
      std::snprintf(buf, sizeof buf, "%p\n", frames[i]);
      out += buf;
      continue;
    }
    const uint64_t rel = static_cast<uint64_t>(static_cast<const char*>(frames[i]) -
                                               static_cast<const char*>(info.dli_fbase));
    // The module offset is a file address for position-independent code.
    auto it = tables.try_emplace(info.dli_fname, info.dli_fname).first;
    std::string name;
    uint64_t into = 0;
    // Frames hold return addresses: the call itself is the byte before, which
    // keeps a call at the very end of a function inside that function.
    if (it->second.find(rel - 1, &name, &into)) {
      out += demangle(name);
      std::snprintf(buf, sizeof buf, "+0x%llx", static_cast<unsigned long long>(into + 1));
      out += buf;
    } else if (info.dli_sname != nullptr) {
      out += demangle(info.dli_sname);
    } else {
      out += "??";
    }
    std::snprintf(buf, sizeof buf, "+0x%llx)\n", static_cast<unsigned long long>(rel));
    out += " (";
    out += info.dli_fname;
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

struct recordedThrow {
  const void* object = nullptr;
  int depth = 0;
  void* frames[kMaxFrames];
};
thread_local recordedThrow lastThrow;

}  // namespace

std::string StackTrace(int skip) {
  void* frames[kMaxFrames];
  const int n = backtrace(frames, kMaxFrames);
  const int first = std::min(n, skip + 1);
  return format(frames + first, n - first);
}

std::string ThrowTrace(const void* object) {
  if (object == nullptr || lastThrow.object != object || lastThrow.depth <= 0) return {};
  return format(lastThrow.frames + 1, lastThrow.depth - 1);
}

}  // namespace pelmor::diagnostics

// Records where each exception of this binary's own code is thrown, then
// throws it. Active only where the link renames __cxa_throw to this.
extern "C" {
// Weak, so that binaries linked without the renaming need no such symbol.
[[noreturn, gnu::weak]] void __real___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*));
[[noreturn]] void __wrap___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
  auto& t = pelmor::diagnostics::lastThrow;
  t.object = object;
  t.depth = backtrace(t.frames, pelmor::diagnostics::kMaxFrames);
  __real___cxa_throw(object, type, destroy);
}
}
