/*
 * Walks the calling thread's stack with backtrace, looks each address up with dladdr and builds
 * one text line per frame. A frame without a symbol shows its bare address.
 */
#include "runtime/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>

namespace pelmor::runtime {

std::string StackTrace(int skip) {
  void* frames[64];
  // Deeper stacks are cut off after the innermost 64 frames.
  const int n = backtrace(frames, 64);
  std::string out;
  char line[96];
  // The extra 1 leaves out StackTrace itself, while k numbers the printed lines: with skip 2,
  // frame 3 appears as #0.
  for (int i = skip + 1, k = 0; i < n; ++i, ++k) {
    Dl_info info{};
    const bool found = dladdr(frames[i], &info) != 0;
    std::string name;
    if (found && info.dli_sname != nullptr) {
      int status = 0;
      char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
      name = status == 0 && demangled != nullptr ? demangled : info.dli_sname;
      std::free(demangled);
      const auto offset = reinterpret_cast<const char*>(frames[i]) - reinterpret_cast<const char*>(info.dli_saddr);
      std::snprintf(line, sizeof line, "+0x%tx", offset);
      name += line;
    } else {
      std::snprintf(line, sizeof line, "%p", frames[i]);
      name = line;
    }
    std::snprintf(line, sizeof line, "#%-2d ", k);
    out += line;
    out += name;
    if (found && info.dli_fname != nullptr) {
      // The module offset is what addr2line needs: hidden functions have no
      // dynamic symbol, so the name above may be the nearest exported one.
      const auto rel = reinterpret_cast<const char*>(frames[i]) - reinterpret_cast<const char*>(info.dli_fbase);
      std::snprintf(line, sizeof line, "+0x%tx)", rel);
      out += " (";
      out += info.dli_fname;
      out += line;
    }
    out += '\n';
  }
  // The text is empty when skip covers all the frames, and pop_back on an empty string is
  // undefined.
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace pelmor::runtime
