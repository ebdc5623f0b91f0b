// A GoogleTest fixture with libobs running on an X server of its own, OBS's image, media and filter
// plugins loaded, frames driven one by one, and a frame reader. Every test ends with obs_shutdown and
// checks that libobs counts no allocation left.
#pragma once

#include <gtest/gtest.h>
#include <obs.h>

#include <memory>
#include <string>

#include "FrameReader.h"
#include "ObsSession.h"
#include "XvfbServer.h"

namespace obstest {

class ObsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What source draws in the next frame, read back at width x height.
    Picture renderFrame(obs_source_t* source, uint32_t width, uint32_t height);
    // A scratch folder of this test's own, emptied when the test ends.
    const std::string& scratch() const { return scratchDir; }

    std::unique_ptr<XvfbServer> xvfb;
    std::unique_ptr<ObsSession> obs;
    FrameReader reader;

private:
    std::string scratchDir;
};

}  // namespace obstest
