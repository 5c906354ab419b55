// All of the project's VST3 declarations.
#pragma once

#include "vst3/controller.h"
#include "vst3/plugin_factory.h"
#include "vst3/audio_processor.h"
#include "vst3/types.h"
#include "vst3/unknown.h"
#include "vst3/view.h"
