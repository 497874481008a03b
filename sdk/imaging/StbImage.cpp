// The one translation unit that holds stb_image's implementation. It
// allocates through the image memory functions, and reads from memory only
// (the library reads files itself).
#include "imaging/StbImage.h"

#include <climits>

#include "imaging/ImageBuffer.h"

#define STBI_MALLOC(size) AllocateImageMemory(size)
#define STBI_REALLOC(memory, size) ReallocateImageMemory(memory, size)
#define STBI_FREE(memory) FreeImageMemory(memory)
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

std::optional<RgbImage> DecodeWithStbImage(const uint8_t* data, size_t length) {
  if (!data || length == 0 || length > size_t(INT_MAX)) return std::nullopt;
  int width = 0, height = 0, components = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, int(length), &width, &height, &components, 3);
  if (!pixels) return std::nullopt;
  RgbImage image;
  image.pixels = ImageBuffer::Adopt(pixels, size_t(width) * size_t(height) * 3);
  image.width = width;
  image.height = height;
  image.bitsPerPixel = 8 * components;
  if (width <= 0 || height <= 0) return std::nullopt;
  return image;
}
