// Reads a fuzzer's input front to back as the fields of host calls. Past the end every read answers
// 0, so every prefix of an input is itself a valid, shorter input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

class ByteReader {
public:
    ByteReader(const uint8_t* bytes, size_t count) : data(bytes), size(count) {}

    bool empty() const { return at >= size; }

    uint8_t u8() { return at < size ? data[at++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
    uint32_t u32() { return static_cast<uint32_t>(u16()) | (static_cast<uint32_t>(u16()) << 16); }
    uint64_t u64() { return static_cast<uint64_t>(u32()) | (static_cast<uint64_t>(u32()) << 32); }

    // Mostly what hosts send (0 to 1 in steps of 1/127); otherwise any bit pattern, so NaN,
    // infinities, denormals and huge values all turn up.
    float value() {
        const uint8_t selector = u8();
        if (selector < 128) return static_cast<float>(selector) / 127.0f;
        const uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

    // Indices, sizes and element numbers: small most of the time, any 32-bit number otherwise.
    uint32_t number() {
        const uint8_t selector = u8();
        return selector < 224 ? selector : u32();
    }

    // A text of up to 510 bytes, any bytes but zero; it ends early with the input.
    std::string text() {
        const size_t length = size_t{u8()} + u8();
        std::string out;
        for (size_t i = 0; i < length && !empty(); ++i) {
            const char c = static_cast<char>(u8());
            out.push_back(c != '\0' ? c : '?');
        }
        return out;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

}  // namespace fuzz
