// The runtime component of a ProgramProcessor with its factory-program
// support, built the way instance creation builds it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "framework/param/registry.h"
#include "runtime/component.h"
#include "runtime/programs.h"
#include "runtime/testing/test_processor.h"

namespace pelmor::testing {

struct ProgramComponent {
  ProgramComponent() {
    auto p = std::make_unique<ProgramProcessor>();
    proc = p.get();
    c = std::make_unique<runtime::componentImpl>(std::move(p));
    core::Result<std::unique_ptr<runtime::factoryPrograms>> built = runtime::newFactoryPrograms(*proc, c->parameters());
    EXPECT_TRUE(built.Ok()) << built.Err().Text();
    if (built) c->setPrograms(std::move(*built));
  }
  runtime::factoryPrograms& programs() { return *c->programs(); }
  // The current normalised value of a parameter.
  double value(uint32_t id) const { return proc->Parameters().GetNormalized(id).first; }

  ProgramProcessor* proc;
  std::unique_ptr<runtime::componentImpl> c;  // may be handed on to a wrapper
};

}  // namespace pelmor::testing
