// What every entry test needs: a GL context current on the test thread (instances cannot be made
// without one) and a plugin library loaded through the host's loader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "GlContext.h"
#include "PluginLibrary.h"

namespace entrytest {

// Emberplate's host indices.
enum EmberIndex : FFUInt32 {
    HeatFrom = 0,
    Gain = 1,
    CellSize = 4,
    CellGap = 5,
    Rise = 8,
    Palette = 12,
    ColorAHue = 13,
    ColorAAlpha = 16,
    ColorBHue = 17,
    PaletteShift = 21,
    Glyphs = 23,
    TransparentCold = 30,
    Reset = 31,
    FxOpacity = 32,
    AudioFft = 33,
    EmberCount = 34,
};

inline std::unique_ptr<host::GlContext>& sharedContext() {
    static std::unique_ptr<host::GlContext> context;
    return context;
}

// Creates the process's context on first use; false with the reason added to the test's failure.
inline bool ensureContext() {
    if (sharedContext() == nullptr) {
        std::string error;
        sharedContext() = host::createGlContext(error);
        EXPECT_NE(sharedContext(), nullptr) << error;
    }
    return sharedContext() != nullptr;
}

inline bool loadInto(ffglhost::PluginLibrary& library, const char* path) {
    const bool ok = library.load(path);
    EXPECT_TRUE(ok) << library.error();
    return ok;
}

inline FFGLViewportStruct viewport(uint32_t width = 64, uint32_t height = 48) {
    return FFGLViewportStruct{0, 0, width, height};
}

inline uint64_t bitsOf(FFMixed m) {
    uint64_t bits = 0;
    std::memcpy(&bits, &m, sizeof bits);
    return bits;
}

// The failure value of pointer answers: FF_FAIL widened, upper half zero.
constexpr uint64_t FailPointer = 0x00000000FFFFFFFFull;

inline std::string text(const char* s) {
    return s != nullptr ? std::string(s) : std::string("(null)");
}

}  // namespace entrytest
