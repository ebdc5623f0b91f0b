/*
 * Converts between the straight alpha that stb_image reads and writes and the premultiplied alpha
 * the rest of the command uses. Loading premultiplies after decoding, and writing unpremultiplies
 * a copy before encoding.
 */
#include "ImageIO.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "AtomicFile.h"

namespace render {

void premultiply(Image& image) {
    // Opaque pixels are skipped, because scaling by 255/255 leaves them unchanged.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        unsigned a = image.rgba[i + 3];
        if (a == 255) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            image.rgba[i + c] = static_cast<uint8_t>((image.rgba[i + c] * a + 127) / 255);
        }
    }
}

void unpremultiply(Image& image) {
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        unsigned a = image.rgba[i + 3];
        if (a == 255) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            // Transparent pixels become black; otherwise it takes the rounded inverse, so 100 at
            // alpha 128 gives (25500 + 64) / 128 = 199, and a channel above its alpha clamps to
            // 255.
            unsigned v = a == 0 ? 0 : (image.rgba[i + c] * 255u + a / 2) / a;
            image.rgba[i + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
}

Image loadImage(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        throw std::runtime_error("cannot read '" + path + "': " + std::strerror(errno));
    }
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb expand any source to RGBA, so the buffer holds w*h*4 bytes.
    stbi_uc* data = stbi_load_from_file(file.get(), &w, &h, &channels, 4);
    if (!data) {
        throw std::runtime_error("cannot read '" + path + "' as a picture: " + stbi_failure_reason());
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    premultiply(image);
    return image;
}

bool encodePng(const std::string& path, const Image& image) {
    // Works on a copy so the caller's premultiplied image is untouched; rows are width*4 bytes
    // with no padding.
    Image straight = image;
    unpremultiply(straight);
    return stbi_write_png(path.c_str(), straight.width, straight.height, 4, straight.rgba.data(),
                          straight.width * 4) != 0;
}

void writePng(const std::string& path, const Image& image) {
    AtomicFile file(path, ".png");
    // commit is reached only after encoding succeeded.
    if (!encodePng(file.tempPath(), image)) {
        throw std::runtime_error("cannot write '" + path + "'");
    }
    file.commit();
}

}  // namespace render
