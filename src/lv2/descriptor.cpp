/*
 * Turns the product's definitions into a fixed table of C descriptors and routes host calls to an
 * Instance. The host picks a descriptor by index, instantiate finds the definition behind it and
 * returns a heap handle, and later calls cast that handle back until cleanup deletes it. Saved
 * state travels as one chunk of bytes under a key mapped at instantiation.
 */
#include "lv2/descriptor.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include "core/log.h"
#include "lv2/instance.h"
#include "lv2/product.h"

namespace pelmor::lv2 {

namespace {

// descriptor.URI points into uri's characters and the host keeps the descriptor's address, so an
// entry must stay where it is once it is filled in.
struct entry {
  LV2_Descriptor descriptor{};
  std::string uri;
  const Definition* definition = nullptr;
};

// An instance with the URIDs its state is stored under (0 without urid:map).
struct handle {
  std::unique_ptr<Instance> instance;
  LV2_URID stateKey = 0;
  LV2_URID chunkType = 0;
};

handle* of(LV2_Handle h) { return static_cast<handle*>(h); }

std::vector<entry>& entries();

// Matches by address, not by URI text, so the host must pass back the very pointer DescriptorAt
// gave it.
const Definition* definitionOf(const LV2_Descriptor* d) {
  for (const entry& e : entries()) {
    if (&e.descriptor == d) return e.definition;
  }
  return nullptr;
}

// The key of the state's one property: the plug-in URI's "#state".
std::string stateKeyURI(const Definition& def) { return std::string(def.URI) + "#state"; }

LV2_Handle instantiate(const LV2_Descriptor* d, double rate, const char*, const LV2_Feature* const* features) {
  try {
    const Definition* def = definitionOf(d);
    if (def == nullptr) return nullptr;
    core::Result<std::unique_ptr<Instance>> made = Instance::New(*def, rate);
    if (!made) {
      core::LogLine(std::string(def->URI) + ": " + made.Err().String());
      return nullptr;
    }
    auto h = std::make_unique<handle>();
    h->instance = std::move(made).Value();
    // The feature list ends at a null pointer. Without a usable urid:map both URIDs stay 0: the
    // instance still runs, but save and restore answer LV2_STATE_ERR_NO_FEATURE.
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
      if ((*f)->URI == nullptr || std::strcmp((*f)->URI, LV2_URID__map) != 0 || (*f)->data == nullptr) continue;
      const auto* map = static_cast<const LV2_URID_Map*>((*f)->data);
      h->stateKey = map->map(map->handle, stateKeyURI(*def).c_str());
      h->chunkType = map->map(map->handle, LV2_ATOM__Chunk);
    }
    // From here the host owns the handle; an exception before this point frees it through the
    // unique_ptr.
    return h.release();
  } catch (...) {
    return nullptr;
  }
}

void connectPort(LV2_Handle h, uint32_t port, void* data) { of(h)->instance->Connect(port, data); }

void activate(LV2_Handle h) {
  try {
    of(h)->instance->Activate();
  } catch (...) {
  }
}

void run(LV2_Handle h, uint32_t n) { of(h)->instance->Run(n); }

void deactivate(LV2_Handle h) {
  try {
    of(h)->instance->Deactivate();
  } catch (...) {
  }
}

void cleanup(LV2_Handle h) {
  try {
    // Destroying the Instance also deactivates it, which covers a host that skipped deactivate.
    delete of(h);
  } catch (...) {
  }
}

LV2_State_Status save(LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle sh, uint32_t,
                      const LV2_Feature* const*) {
  try {
    handle* self = of(h);
    if (self->stateKey == 0 || self->chunkType == 0) return LV2_STATE_ERR_NO_FEATURE;
    state::BytesWriter w;
    if (self->instance->SaveState(w)) return LV2_STATE_ERR_UNKNOWN;
    const std::vector<uint8_t>& bytes = w.Bytes();
    return store(sh, self->stateKey, bytes.data(), bytes.size(), self->chunkType,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
  } catch (...) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

LV2_State_Status restore(LV2_Handle h, LV2_State_Retrieve_Function retrieve, LV2_State_Handle sh, uint32_t,
                         const LV2_Feature* const*) {
  try {
    handle* self = of(h);
    if (self->stateKey == 0 || self->chunkType == 0) return LV2_STATE_ERR_NO_FEATURE;
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const void* data = retrieve(sh, self->stateKey, &size, &type, &flags);
    if (data == nullptr) return LV2_STATE_ERR_NO_PROPERTY;
    // The bytes are read only if they carry the chunk type that save stores them with.
    if (type != self->chunkType) return LV2_STATE_ERR_BAD_TYPE;
    state::BytesReader r({static_cast<const uint8_t*>(data), size});
    if (core::Error err = self->instance->LoadState(r)) {
      core::LogLine("lv2 state refused: " + err.String());
      return LV2_STATE_ERR_UNKNOWN;
    }
    return LV2_STATE_SUCCESS;
  } catch (...) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

const LV2_State_Interface kState{save, restore};

const void* extensionData(const char* uri) {
  if (uri != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0) return &kState;
  return nullptr;
}

// Every descriptor answers for the state interface; the Turtle declares it
// only for definitions with a codec, and the others' save and restore fail.
std::vector<entry> build() {
  std::vector<entry> out;
  for (const Definition& def : ProductDefinitions()) out.push_back({{}, std::string(def.URI), &def});
  // A second pass, because push_back may move the entries, and a short string can keep its
  // characters inside the object, so an earlier c_str() could dangle. Returning the vector hands
  // over its buffer without moving the entries.
  for (entry& e : out) {
    e.descriptor = {e.uri.c_str(), instantiate, connectPort, activate, run, deactivate, cleanup, extensionData};
  }
  return out;
}

std::vector<entry>& entries() {
  // Built on the first call and never resized afterwards, which keeps the descriptor addresses
  // valid. If build throws, the next call tries again.
  static std::vector<entry> all = build();
  return all;
}

}  // namespace

const LV2_Descriptor* DescriptorAt(uint32_t index) noexcept {
  try {
    std::vector<entry>& all = entries();
    return index < all.size() ? &all[index].descriptor : nullptr;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace pelmor::lv2
