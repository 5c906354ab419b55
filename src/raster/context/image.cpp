/*
 * Stores the caller's span twice in an Image, once plain and once attached with its stride.
 */
#include "raster/context/image.h"

namespace pelmor::raster {

Image NewImage(std::span<uint8_t> buffer, int width, int height, int stride) {
  Image img;
  img.Data = buffer;
  img.Width = width;
  img.Height = height;
  img.Buffer.Attach(buffer, width, height, stride);
  return img;
}

}  // namespace pelmor::raster
