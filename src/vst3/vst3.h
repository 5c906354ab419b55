// All of the project's VST3 declarations.
#pragma once

#include "vst3/controller.h"
#include "vst3/factory.h"
#include "vst3/processor.h"
#include "vst3/types.h"
#include "vst3/unknown.h"
#include "vst3/view.h"
