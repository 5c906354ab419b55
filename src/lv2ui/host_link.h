// The calls a UI instance makes into its host: port writes, ui:touch grabs
// and ui:resize requests. Made on the host's UI thread they go out at once;
// made on the fallback timer's thread they are queued (Defer), taken under
// the instance's lock and sent by that thread after the tick, outside it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <lv2/ui/ui.h>

#include "core/error.h"
#include "framework/plugin/editor.h"

namespace pelmor::lv2ui {

inline constexpr core::ErrorKind ErrNoResize{"lv2ui: the host offers no ui:resize"};

class hostLink {
 public:
  hostLink(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch,
           const LV2UI_Resize* resize)
      : write_(write), controller_(controller), touch_(touch), resize_(resize) {}

  // A float-protocol write of a control port.
  void Write(uint32_t port, float value);
  // ui:touch; nothing when the host does not offer it.
  void Touch(uint32_t port, bool grabbed);
  // ui:resize; ErrNoResize when the host does not offer it, the host's
  // refusal as an error.
  core::Error Resize(plugin::EditorSize size);

  struct call {
    enum { write, touch, resize } kind;
    uint32_t port;
    float value;  // the written value; 1 or 0 for a touch
    plugin::EditorSize size;
  };

  // While deferred, calls are queued instead of made (a queued resize
  // counts as accepted).
  void Defer(bool deferred) { deferred_ = deferred; }
  // The queued calls, in order, leaving none.
  std::vector<call> Take() { return std::exchange(queued_, {}); }
  // Makes `calls` in order; `stop` ends it early.
  template <class Stop>
  void Send(const std::vector<call>& calls, Stop stop) const;

 private:
  void make(const call& c) const;

  LV2UI_Write_Function write_;
  LV2UI_Controller controller_;
  const LV2UI_Touch* touch_;
  const LV2UI_Resize* resize_;
  bool deferred_ = false;
  std::vector<call> queued_;
};

template <class Stop>
void hostLink::Send(const std::vector<call>& calls, Stop stop) const {
  for (const call& c : calls) {
    if (stop()) return;
    make(c);
  }
}

}  // namespace pelmor::lv2ui
