// Inside the toolkit: the slot of an external file chooser started on
// behalf of a control, polled by the tick and ended on detach.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ui/editorkit/editorkit.h"

namespace pelmor::panelkit {

class panelState;

// The result of an external file chooser: written once from the chooser's
// side, taken without waiting on the editor thread.
class chosenPath {
 public:
  void Put(std::string path);
  std::optional<std::string> Take();

 private:
  std::mutex mu_;
  std::optional<std::string> path_;
};

// A file chooser started on behalf of a control.
struct fileChooser {
  std::function<void()> kill;  // ends the chooser's process
  std::shared_ptr<chosenPath> result = std::make_shared<chosenPath>();
  std::function<void(const std::string&)> done;  // called with a chosen, non-empty path
  editorkit::Token attachment;                    // the panel's attachment when it started
};

// Delivers an outstanding chooser's result once it has arrived; false when
// the panel was detached or re-attached meanwhile.
bool pollChooser(panelState& p);
// Ends an outstanding file chooser without calling its completion.
void killChooser(panelState& p);

}  // namespace pelmor::panelkit
