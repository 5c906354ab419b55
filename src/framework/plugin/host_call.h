// A traced host call, as delivered to a HostCallObserver.
#pragma once

#include <cstdint>
#include <string_view>

namespace pelmor::plugin {

struct HostCall {
  std::string_view Method;  // static text, e.g. "IComponent.setActive"
  int64_t Int[3] = {0, 0, 0};
  double Float = 0;
};

}  // namespace pelmor::plugin
