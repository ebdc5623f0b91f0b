// What the entry tests share: small helpers for the raw answers, and the fixture that opens the
// library under test in a host session with one instance per case.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "PluginTest.h"

namespace entrytest {

// Emberplate's host parameters: its 25 plain rows, its two colours with four indices each (hue,
// saturation, brightness, alpha) and the audio buffer.
constexpr FFUInt32 EmberplateParameterCount = 34;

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

// The index of the named parameter, asked of every index with code 5 as a host without a session does:
// for the tests that hold the library bare, where a session's initialisation and range queries would
// come before their own calls. Fails the test when there is none.
inline FFUInt32 indexNamed(const ffglhost::PluginLibrary& library, const std::string& name) {
    const FFUInt32 count = library.numParameters();
    for (FFUInt32 i = 0; count != FF_FAIL && i < count; ++i) {
        if (text(library.parameterName(i)) == name) {
            return i;
        }
    }
    ADD_FAILURE() << "no parameter named " << name;
    return FF_FAIL;
}

// One library under test, opened with the units it needs, and one instance of it for each case.
class EntryTest : public vexlo::test::PluginTest {
protected:
    EntryTest(const char* path, ffglhost::Units units) : libraryPath(path), libraryUnits(units) {}

    void SetUp() override {
        PluginTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        load(libraryPath, libraryUnits);
        if (HasFatalFailure()) {
            return;
        }
        const FFGLViewportStruct vp = viewport();
        host = instantiate(vp.width, vp.height);
        ASSERT_NE(host, nullptr);
        instance = host->id();
    }

    void TearDown() override {
        if (host != nullptr) {
            EXPECT_EQ(host->destroy(), FF_SUCCESS);
        }
        PluginTest::TearDown();
    }

    std::string display(FFUInt32 index) const { return text(library.display(instance, index)); }

    struct StoredCase {
        FFUInt32 index;
        float sent;
        float stored;
        const char* shown;
    };
    // Each value is taken (code 8), reads back as stored (9) and shows as shown (7).
    void expectStored(std::initializer_list<StoredCase> cases) const {
        for (const StoredCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.index) + " <- " + std::to_string(c.sent));
            EXPECT_EQ(library.setFloat(instance, c.index, c.sent), FF_SUCCESS);
            EXPECT_EQ(library.getFloat(instance, c.index), c.stored);
            EXPECT_EQ(display(c.index), c.shown);
        }
    }

    FFInstanceID instance = nullptr;

private:
    const char* libraryPath;
    ffglhost::Units libraryUnits;
    ffglhost::HostInstance* host = nullptr;
};

}  // namespace entrytest
