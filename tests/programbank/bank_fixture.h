// A bank shaped like the crosstalk processor's: ten controls, two programs,
// and the program-change parameter (ID 10) as its selector.
#pragma once

#include <memory>
#include <vector>

#include "framework/param/builder.h"
#include "framework/param/registry.h"
#include "programbank/bank.h"

namespace pelmor::programbank::testing {

inline double Factory(int32_t program, int32_t control) { return (program * 10 + control + 1) / 64.0; }

struct CrosstalkLike {
  param::Registry registry;
  std::vector<param::Parameter*> controls;  // registered in `registry`
  param::Parameter* program = nullptr;
  std::unique_ptr<Bank> bank;

  explicit CrosstalkLike(bool bindSelector = true) {
    std::vector<std::unique_ptr<param::Parameter>> all;
    for (uint32_t id = 0; id < 10; ++id) {
      all.push_back(param::New(id, "c" + std::to_string(id)).Default(Factory(0, static_cast<int32_t>(id))).TryBuild().first);
      controls.push_back(all.back().get());
    }
    all.push_back(param::New(10, "Program").Range(0, 1).Steps(1).RemoveFlags(param::kCanAutomate)
                      .AddFlags(param::kIsProgramChange | param::kIsList).TryBuild().first);
    program = all.back().get();
    (void)registry.Add(std::move(all));
    bank = New(controls, 2, Factory);
    if (bindSelector) bank->BindSelector(program);
  }

  // Select as the runtime does: the bank first, then the program parameter.
  void SelectProgram(int32_t p) {
    bank->Select(p);
    if (p >= 0 && p < 2) program->SetPlain(p);
  }
};

}  // namespace pelmor::programbank::testing
