// The host session opening plugins that claim other FFGL versions, other kinds, or no parameter count,
// and watching the GL calls of the instances it makes.
#include <HostSession.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using ffglhost::Accepts;

TEST(HostSession, OpensOnlyWhatItCanDrive) {
    const struct {
        const char* name;
        const char* plugin;
        Accepts accepts;
        const char* refusal;  // part of the error, or null when the session opens
    } Cases[] = {
        {"an FFGL 2.1 effect with one input", OPENING_EFFECT, Accepts::OneInputOrSource, nullptr},
        {"a source", OPENING_SOURCE, Accepts::OneInputOrSource, nullptr},
        {"a mixer, by a host that feeds any kind", OPENING_MIXER, Accepts::Any, nullptr},
        {"a mixer, by a host with one picture", OPENING_MIXER, Accepts::OneInputOrSource,
         "neither an effect with one input nor a source"},
        {"an effect that needs two inputs", OPENING_TWO_INPUTS, Accepts::OneInputOrSource,
         "neither an effect with one input nor a source"},
        // A later major version may number its codes anew: this host speaks those of 2.x only.
        {"FFGL 3.0", OPENING_FFGL3, Accepts::Any, "speaks FFGL 3.0; this host speaks FFGL 2.x"},
        {"FreeFrame 1.5", OPENING_FFGL1, Accepts::Any, "speaks FFGL 1.5; this host speaks FFGL 2.x"},
        {"no parameter count", OPENING_COUNTLESS, Accepts::Any, "does not say how many parameters it has"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.name);
        ffglhost::SessionOptions options;
        options.accepts = c.accepts;
        ffglhost::HostSession session;
        const bool opened = session.open(c.plugin, options);
        if (c.refusal == nullptr) {
            EXPECT_TRUE(opened) << session.error();
            EXPECT_EQ(session.params().size(), 1u);
        } else {
            EXPECT_FALSE(opened);
            EXPECT_NE(session.error().find(c.refusal), std::string::npos) << session.error();
            // Nothing of a refused plugin stays: no library, no parameters.
            EXPECT_FALSE(session.library().loaded());
            EXPECT_TRUE(session.params().empty());
        }
    }
}

TEST(HostSession, DescribesThePlugin) {
    ffglhost::HostSession session;
    ASSERT_TRUE(session.open(OPENING_EFFECT)) << session.error();
    const ffglhost::PluginDescription& plugin = session.description();
    // The name fills its 16 characters with no terminator; the ID its 4.
    EXPECT_EQ(plugin.name, "Opening The Host");
    EXPECT_EQ(plugin.uniqueId, "Open");
    EXPECT_EQ(plugin.pluginType, uint32_t(FF_EFFECT));
    EXPECT_EQ(plugin.apiMajor, 2u);
    EXPECT_EQ(plugin.apiMinor, 1u);
    EXPECT_EQ(plugin.majorVersion, 1u);
    EXPECT_EQ(plugin.minorVersion, 4u);
    EXPECT_EQ(plugin.description, "Answers a host's opening questions");
    EXPECT_EQ(plugin.about, "Vexlo tests");
    EXPECT_EQ(session.summary(),
              "Opening The Host (Open), effect, FFGL 2.1, version 1.4\nAnswers a host's opening questions");
    ASSERT_EQ(session.params().size(), 1u);
    EXPECT_EQ(session.params()[0].name, "Level");
    EXPECT_EQ(session.params()[0].defaultValue, 0.25f);
    session.close();
    EXPECT_EQ(session.description().name, "");
}

// Records the calls it is shown, in order.
class CallLog final : public ffglhost::GlCallObserver {
public:
    void beforeGlCall() override { calls.emplace_back("before"); }
    void afterGlCall(const char* call) override { calls.emplace_back(call); }

    std::vector<std::string> calls;
};

TEST(HostSession, ItsInstancesShowEveryGlCallToTheObserver) {
    CallLog log;
    ffglhost::SessionOptions options;
    options.observer = &log;
    ffglhost::HostSession session;
    ASSERT_TRUE(session.open(OPENING_EFFECT, options)) << session.error();
    ffglhost::HostInstance* instance = session.instantiate(8, 8);
    ASSERT_NE(instance, nullptr);
    ProcessOpenGLStruct record{};
    EXPECT_EQ(instance->processRecord(&record), FF_SUCCESS);
    instance->setFloat(0, 0.5f);  // runs without GL: not shown
    session.close();
    const std::vector<std::string> expected = {"before", "instantiate (18)",   "before", "process frame (17)",
                                               "before", "de-instantiate (19)"};
    EXPECT_EQ(log.calls, expected);
}

}  // namespace
