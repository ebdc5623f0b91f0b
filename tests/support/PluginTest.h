// GoogleTest fixture for tests that drive a built plugin library through plugMain: the process's test
// context current, the library under test opened in a host session the way a host opens it, the GL
// state checked after every GL call of its instances, and the instances, input textures and host
// framebuffers a test makes released at its end.
#pragma once

#include <GlStateWatch.h>
#include <HostGl.h>
#include <HostInstance.h>
#include <HostSession.h>
#include <PluginLibrary.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>

namespace vexlo::test {

class PluginTest : public ::testing::Test {
protected:
    // Fails the test when there is no context; makes the process's context current otherwise.
    void SetUp() override;
    void TearDown() override;

    // Opens the library under test; fails the test when it cannot. Normalised keeps the process's
    // numbers in 0..1 (no range is asked), as a test that never asked a range expects. Driven puts
    // the library on the host's clock (fails the test when it cannot be), so that a test moves the
    // plugin's time with advanceClock() instead of waiting for it.
    void load(const char* path, ffglhost::Units units = ffglhost::Units::Normalised,
              ffglhost::PluginTime time = ffglhost::PluginTime::Wall);
    // Moves the host's time on by seconds (back for a negative value) and sends it to the instance
    // with code 20, as a host does before a frame.
    void advanceClock(ffglhost::HostInstance& instance, double seconds);
    // A new instance of the library under test with a width x height viewport; null on refusal.
    ffglhost::HostInstance* instantiate(uint32_t width = 16, uint32_t height = 16);
    // The host index of the named parameter; fails the test when the plugin has none.
    FFUInt32 parameter(const char* name) const;

    // The first GL state problem after a GL call of any instance of the session, or of one made with
    // glState as its observer; empty while there was none.
    const std::string& stateProblem() const { return glState.problem(); }

    // Takes over an input texture or a host framebuffer, to be released at the end of the test.
    const ffglhost::InputTexture& keep(const ffglhost::InputTexture& input);
    const ffglhost::HostFramebuffer& keep(const ffglhost::HostFramebuffer& target);

    // Before the session, which de-instantiates under its watch.
    ffglhost::GlStateWatch glState;
    ffglhost::HostSession session;
    const ffglhost::PluginLibrary& library = session.library();

private:
    // Deques: the references handed out stay valid while more are made.
    std::deque<ffglhost::InputTexture> inputs;
    std::deque<ffglhost::HostFramebuffer> targets;
};

}  // namespace vexlo::test
