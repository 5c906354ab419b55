// The pixel formats' view on caller-owned pixel rows (a negative stride
// stores the rows bottom-up).
#pragma once

#include "core/image.h"

namespace pelmor::raster {

using RenderingBuffer = core::ImageView;

}  // namespace pelmor::raster
