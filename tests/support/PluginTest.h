// GoogleTest fixture for tests that drive a built plugin library through plugMain: one GL context per
// test process, the library loaded the way a host loads it, and the instances, input textures and
// host framebuffers a test makes released at its end.
#pragma once

#include <GlContext.h>
#include <HostGl.h>
#include <HostInstance.h>
#include <PluginLibrary.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace vexlo::test {

class PluginTest : public ::testing::Test {
protected:
    // Fails the test when there is no context; makes the process's context current otherwise.
    void SetUp() override;
    void TearDown() override;

    // Loads the library; fails the test when it cannot.
    void load(const char* path);
    // A new instance of the loaded library, created with a width x height viewport; null on refusal.
    host::HostInstance* instantiate(uint32_t width = 16, uint32_t height = 16);

    // Takes over an input texture or a host framebuffer, to be released at the end of the test.
    const host::InputTexture& keep(const host::InputTexture& input);
    const host::HostFramebuffer& keep(const host::HostFramebuffer& target);

    ffglhost::PluginLibrary library;

private:
    std::vector<std::unique_ptr<host::HostInstance>> instances;
    // Deques: the references handed out stay valid while more are made.
    std::deque<host::InputTexture> inputs;
    std::deque<host::HostFramebuffer> targets;
};

}  // namespace vexlo::test
