// The editor view through the module's entry points, with the kit editor
// test plug-in (a 360 x 150 panel) on a private Xvfb server: opening an
// editor up to its first frame on the screen, and an idle timer tick.
#include <benchmark/benchmark.h>

#include <memory>

#include "runtime/class_id.h"
#include "runtime/testing/fake_frame.h"
#include "support/xvfb.h"
#include "ui/editorkit/hosted/kit_editor.h"
#include "vst3/vst3.h"

extern "C" pelmor::vst3::IPluginFactory* GetPluginFactory();

namespace {

using namespace pelmor;
using namespace pelmor::vst3;

// One server, parent window and plug-in instance for the whole run.
struct Host {
  std::unique_ptr<testing::XvfbServer> server;
  std::unique_ptr<testing::DisplayScope> display;
  std::unique_ptr<testing::XClient> x;
  xcb_window_t parent = 0;
  IComponent* component = nullptr;
  IEditController* controller = nullptr;
  testing::FakeFrame frame;

  bool Start() {
    server = testing::XvfbServer::Start("1280x1024x24");
    if (!server) return false;
    display = std::make_unique<testing::DisplayScope>(server->Display());
    x = testing::XClient::Connect(server->Display());
    if (!x) return false;
    parent = x->CreateWindow(800, 600);
    IPluginFactory* f = GetPluginFactory();
    void* obj = nullptr;
    const Uid cid = runtime::GenerateDeterministicUID(testing::kKitEditorID);
    f->vtbl->createInstance(f, cid.data(), IComponent::iid.data(), &obj);
    f->vtbl->release(f);
    component = static_cast<IComponent*>(obj);
    if (component == nullptr) return false;
    component->vtbl->initialize(component, nullptr);
    controller = Query<IEditController>(component);
    return controller != nullptr;
  }
  // createView, setFrame, attached.
  IPlugView* Open() {
    IPlugView* v = controller->vtbl->createView(controller, kEditorViewType);
    if (v == nullptr) return nullptr;
    v->vtbl->setFrame(v, &frame);
    if (v->vtbl->attached(v, reinterpret_cast<void*>(uintptr_t(parent)), kPlatformTypeX11EmbedWindowID) !=
        kResultTrue) {
      v->vtbl->release(v);
      return nullptr;
    }
    return v;
  }
  static void Close(IPlugView* v) {
    v->vtbl->removed(v);
    v->vtbl->release(v);
  }
};

Host* host(benchmark::State& state) {
  static Host* h = [] {
    auto* n = new Host;
    if (!n->Start()) {
      delete n;
      return static_cast<Host*>(nullptr);
    }
    return n;
  }();
  if (h == nullptr) state.SkipWithError("Xvfb or the kit editor is not available");
  return h;
}

// createView → attached → first frame on the screen. The first tick's event
// pump is a round trip on the editor's connection, so when it returns the
// server has drawn the frame that attached presented.
void BM_OpenToFirstFrame(benchmark::State& state) {
  Host* h = host(state);
  if (h == nullptr) return;
  for (auto _ : state) {
    IPlugView* v = h->Open();
    if (v == nullptr) {
      state.SkipWithError("the editor did not open");
      return;
    }
    h->frame.Fire();
    state.PauseTiming();
    Host::Close(v);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMicrosecond);

// The host's timer firing on an idle editor: no events, nothing dirty. One
// event pump (a server round trip) is all it costs.
void BM_IdleTick(benchmark::State& state) {
  Host* h = host(state);
  if (h == nullptr) return;
  IPlugView* v = h->Open();
  if (v == nullptr || h->frame.timers.size() != 1) {
    state.SkipWithError("the editor did not open");
    return;
  }
  ITimerHandler* t = h->frame.timers[0].handler;
  for (int i = 0; i < 3; ++i) t->vtbl->onTimer(t);  // the first expose and frame
  for (auto _ : state) t->vtbl->onTimer(t);
  Host::Close(v);
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

// The floor of the idle tick: a bare round trip of another client.
void BM_ServerRoundTrip(benchmark::State& state) {
  Host* h = host(state);
  if (h == nullptr) return;
  for (auto _ : state) h->x->Sync();
}
BENCHMARK(BM_ServerRoundTrip)->Unit(benchmark::kMicrosecond);

// attached without a display: how soon the host hears no.
void BM_AttachWithoutDisplay(benchmark::State& state) {
  Host* h = host(state);
  if (h == nullptr) return;
  IPlugView* v = h->controller->vtbl->createView(h->controller, kEditorViewType);
  v->vtbl->setFrame(v, &h->frame);
  {
    testing::DisplayScope none("");
    for (auto _ : state) {
      if (v->vtbl->attached(v, reinterpret_cast<void*>(uintptr_t(h->parent)), kPlatformTypeX11EmbedWindowID) !=
          kResultFalse) {
        state.SkipWithError("attached without a display");
      }
    }
  }
  v->vtbl->release(v);
}
BENCHMARK(BM_AttachWithoutDisplay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
