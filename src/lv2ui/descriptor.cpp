/*
 * Puts the C interface of LV2 UIs over uiInstance. DescriptorAt hands out entries of a table built
 * once from ProductUIs(); the host passes such an entry back to instantiate, which opens an
 * instance and gives its raw pointer out as the handle. The other callbacks cast that handle back
 * and forward to the instance, until cleanup deletes it. An exception from the instance is caught
 * in the callback, logged and turned into a failure result where there is one to return.
 */
#include "lv2ui/descriptor.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/log.h"
#include "lv2ui/definition.h"
#include "lv2ui/features.h"
#include "lv2ui/instance.h"

namespace pelmor::lv2ui {
namespace {

// The descriptors of ProductUIs(), with their URIs as C strings.
struct table {
  // The descriptors point into these strings, so the vector must not grow or change once
  // descriptors is filled.
  std::vector<std::string> uris;
  std::vector<LV2UI_Descriptor> descriptors;
};

LV2UI_Handle instantiate(const LV2UI_Descriptor* descriptor, const char* pluginURI, const char* bundlePath,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features);
void cleanup(LV2UI_Handle handle);
void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer);
const void* extensionData(const char* uri);

// Built on the first call and kept for the life of the module, so the addresses given to the host
// stay valid. If the building throws, the static stays uninitialized and the next call tries
// again.
const table& descriptors() {
  static const table t = [] {
    table made;
    const std::span<const Definition> uis = ProductUIs();
    // Without the reserve a growing vector would move its strings, and a short string may keep its
    // characters inside the object, leaving earlier c_str() pointers dangling. Returning the table
    // keeps them valid, as a moved vector hands over its buffer.
    made.uris.reserve(uis.size());
    for (const Definition& d : uis) {
      made.uris.emplace_back(d.URI);
      made.descriptors.push_back({made.uris.back().c_str(), instantiate, cleanup, portEvent, extensionData});
    }
    return made;
  }();
  return t;
}

// What an escaped exception says, for the log.
std::string what(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

// Also called from a catch block of instantiate, where a second exception, from formatting or from
// the log, would escape into the host's C code; a line that cannot be written is dropped.
void logFailure(const hostFeatures& host, std::string_view uri, std::string_view why) {
  try {
    logLine(host, core::Format("%s: %s", uri, why));
  } catch (...) {
  }
}

LV2UI_Handle instantiate(const LV2UI_Descriptor* descriptor, const char* pluginURI, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
  const hostFeatures host = readFeatures(features);
  const table& t = descriptors();
  const std::string_view uri = descriptor != nullptr && descriptor->URI != nullptr ? descriptor->URI : "";
  try {
    const std::span<const Definition> uis = ProductUIs();
    for (size_t i = 0; i < t.descriptors.size(); ++i) {
      // Matched by address, not by URI: the host has to pass the very pointer DescriptorAt
      // returned. Entry i of the table was made from uis[i], so one index serves both.
      if (descriptor != &t.descriptors[i]) continue;
      core::Result<std::unique_ptr<uiInstance>> made =
          uiInstance::New(uis[i], pluginURI != nullptr ? pluginURI : "", write, controller, host);
      if (!made) {
        logFailure(host, uri, made.Err().Text());
        return nullptr;
      }
      if (widget != nullptr) *widget = reinterpret_cast<LV2UI_Widget>(made.Value()->Widget());
      // From here the host owns the instance, through the handle, until it calls cleanup.
      return made.Value().release();
    }
    logFailure(host, uri, "lv2ui: unknown descriptor");
  } catch (...) {
    logFailure(host, uri, what(std::current_exception()));
  }
  return nullptr;
}

void cleanup(LV2UI_Handle handle) {
  try {
    delete static_cast<uiInstance*>(handle);
  } catch (...) {
    core::LogLine("lv2ui: cleanup: " + what(std::current_exception()));
  }
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
  if (handle == nullptr) return;
  try {
    static_cast<uiInstance*>(handle)->PortEvent(port, size, format, buffer);
  } catch (...) {
    core::LogLine("lv2ui: port_event: " + what(std::current_exception()));
  }
}

// Nonzero tells the host that the UI has closed, so a null handle or an exception ends the idle
// calls too.
int idle(LV2UI_Handle handle) {
  if (handle == nullptr) return 1;
  try {
    return static_cast<uiInstance*>(handle)->Idle();
  } catch (...) {
    core::LogLine("lv2ui: idle: " + what(std::current_exception()));
    return 1;
  }
}

// The options interface is typed for plug-in handles, but reached through a UI's extension data it
// gets the UI's handle, hence the cast to uiInstance.
uint32_t getOptions(LV2_Handle handle, LV2_Options_Option* options) {
  if (handle == nullptr) return LV2_OPTIONS_ERR_UNKNOWN;
  try {
    return static_cast<uiInstance*>(handle)->GetOptions(options);
  } catch (...) {
    core::LogLine("lv2ui: options: " + what(std::current_exception()));
    return LV2_OPTIONS_ERR_UNKNOWN;
  }
}

uint32_t setOptions(LV2_Handle handle, const LV2_Options_Option* options) {
  if (handle == nullptr) return LV2_OPTIONS_ERR_UNKNOWN;
  try {
    return static_cast<uiInstance*>(handle)->SetOptions(options);
  } catch (...) {
    core::LogLine("lv2ui: options: " + what(std::current_exception()));
    return LV2_OPTIONS_ERR_UNKNOWN;
  }
}

const LV2UI_Idle_Interface idleInterface{idle};
const LV2_Options_Interface optionsInterface{getOptions, setOptions};

const void* extensionData(const char* uri) {
  if (uri == nullptr) return nullptr;
  const std::string_view u(uri);
  // Compared by content, since the host's string is a different pointer from the macro's literal.
  if (u == LV2_UI__idleInterface) return &idleInterface;
  if (u == LV2_OPTIONS__interface) return &optionsInterface;
  return nullptr;
}

}  // namespace

// A host counts index up from 0 until it gets null, so a table that cannot be built looks like a
// module without UIs.
const LV2UI_Descriptor* DescriptorAt(uint32_t index) {
  try {
    const table& t = descriptors();
    return index < t.descriptors.size() ? &t.descriptors[index] : nullptr;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace pelmor::lv2ui
