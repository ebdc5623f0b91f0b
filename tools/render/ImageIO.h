// Still pictures in and out: PNG and JPEG (and the other formats stb_image reads) in, PNG out.
#pragma once

#include <string>

#include "Image.h"

namespace render {

// Loads a picture as premultiplied RGBA; throws std::runtime_error naming the file and the reason.
Image loadImage(const std::string& path);

// Writes a PNG (straight alpha, as PNG stores it) under a temporary name and renames it into place.
void writePng(const std::string& path, const Image& image);

// Encodes a PNG into the file at path as is (no renaming); false on failure.
bool encodePng(const std::string& path, const Image& image);

}  // namespace render
