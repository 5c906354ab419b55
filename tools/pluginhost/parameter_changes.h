// The host's IParameterChanges for one block: one IParamValueQueue per
// parameter, points in the order they were added. Owned by the host; the
// plug-in only reads it during process.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "vst3/audio_processor.h"

namespace pelmor::pluginhost {

class ParameterChanges {
 public:
  ParameterChanges();
  ParameterChanges(const ParameterChanges&) = delete;
  ParameterChanges& operator=(const ParameterChanges&) = delete;

  // Empties every queue (storage is kept for the next block).
  void Clear();
  // Adds a point at `offset` in the block to the queue of `id`.
  void Add(vst3::ParamID id, int32_t offset, double value);
  int32_t QueueCount() const { return static_cast<int32_t>(used_); }

  vst3::IParameterChanges* Face() { return &face_; }

 private:
  struct ChangesFace : vst3::IParameterChanges {
    ParameterChanges* owner = nullptr;
  };
  struct Queue : vst3::IParamValueQueue {
    vst3::ParamID id = 0;
    std::vector<std::pair<int32_t, double>> points;
  };

  static Queue* QueueOf(void* self) { return static_cast<Queue*>(static_cast<vst3::IParamValueQueue*>(self)); }
  static ParameterChanges* Of(void* self);

  static vst3::tresult queryChanges(void* self, const char* iid, void** obj);
  static vst3::tresult queryQueue(void* self, const char* iid, void** obj);
  static vst3::uint32 refNoop(void* self);
  static vst3::int32 getParameterCount(void* self);
  static vst3::IParamValueQueue* getParameterData(void* self, vst3::int32 index);
  static vst3::IParamValueQueue* addParameterData(void* self, const vst3::ParamID* id, vst3::int32* index);
  static vst3::ParamID getParameterId(void* self);
  static vst3::int32 getPointCount(void* self);
  static vst3::tresult getPoint(void* self, vst3::int32 index, vst3::int32* offset, vst3::ParamValue* value);
  static vst3::tresult addPoint(void* self, vst3::int32 offset, vst3::ParamValue value, vst3::int32* index);
  static const vst3::IParameterChangesVtbl kChangesVtbl;
  static const vst3::IParamValueQueueVtbl kQueueVtbl;

  Queue* QueueFor(vst3::ParamID id);

  ChangesFace face_;
  std::vector<std::unique_ptr<Queue>> queues_;
  size_t used_ = 0;
};

}  // namespace pelmor::pluginhost
