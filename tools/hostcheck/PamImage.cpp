/*
 * Turns GL-ordered rows into top-down images and moves them to and from binary PAM files.
 * fromGlRows flips the rows into a fresh buffer, writePam writes a fixed RGBA8 header and then the
 * raw bytes, and readPam parses the header one line at a time before reading width * height * 4
 * pixel bytes.
 */
#include "PamImage.h"

#include <FlippedRows.h>

#include <fstream>
#include <sstream>

namespace hostcheck {

RgbaImage fromGlRows(uint32_t width, uint32_t height, const std::vector<uint8_t>& glRows) {
    RgbaImage image{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
    const size_t rowBytes = size_t{width} * 4;
    // When the buffer is too short for height rows it is not read at all, so the image stays all
    // zero.
    if (glRows.size() >= rowBytes * height) {
        ffglhost::copyRowsFlipped(glRows.data(), image.pixels.data(), rowBytes, height);
    }
    return image;
}

bool writePam(const std::string& path, const RgbaImage& image, std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << "P7\nWIDTH " << image.width << "\nHEIGHT " << image.height
         << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    file.write(reinterpret_cast<const char*>(image.pixels.data()),
               static_cast<std::streamsize>(image.pixels.size()));
    // Closing before the check flushes the stream, so an error during that flush also fails the
    // call.
    file.close();
    if (!file) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

bool readPam(const std::string& path, RgbaImage& image, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line) || line != "P7") {
        error = "'" + path + "' is not a PAM image";
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t maxValue = 0;
    // Keys it does not know, such as TUPLTYPE, are skipped, and a key given twice keeps its last
    // value.
    while (std::getline(file, line) && line != "ENDHDR") {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "WIDTH") {
            fields >> width;
        } else if (key == "HEIGHT") {
            fields >> height;
        } else if (key == "DEPTH") {
            fields >> depth;
        } else if (key == "MAXVAL") {
            fields >> maxValue;
        }
    }
    // If line is not "ENDHDR", the header ran out before it ended. The 16384 cap keeps the buffer
    // below at no more than 16384 * 16384 * 4 bytes, which is 1 GiB.
    if (line != "ENDHDR" || depth != 4 || maxValue != 255 || width == 0 || height == 0 || width > 16384 ||
        height > 16384) {
        error = "'" + path + "' is not an 8-bit RGBA PAM image";
        return false;
    }
    image = RgbaImage{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
    file.read(reinterpret_cast<char*>(image.pixels.data()),
              static_cast<std::streamsize>(image.pixels.size()));
    if (file.gcount() != static_cast<std::streamsize>(image.pixels.size())) {
        error = "'" + path + "' ends before its last pixel";
        return false;
    }
    return true;
}

}  // namespace hostcheck
