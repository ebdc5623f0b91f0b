#include "PluginTest.h"

#include <string>

namespace vexlo::test {

namespace {

// One context for the whole process: drivers keep per-process state (and the plugin's GL verdict is
// per process anyway), so making more would test nothing more.
host::GlContext* sharedContext(std::string& error) {
    static std::string failure;
    static std::unique_ptr<host::GlContext> context = host::createGlContext(failure);
    error = failure;
    return context.get();
}

}  // namespace

void PluginTest::SetUp() {
    std::string error;
    host::GlContext* context = sharedContext(error);
    ASSERT_NE(context, nullptr) << error;
    ASSERT_TRUE(context->makeCurrent());
}

void PluginTest::TearDown() {
    for (auto& instance : instances) {
        if (instance->id() != nullptr) instance->destroy();
    }
    instances.clear();
    for (auto& input : inputs) host::releaseInputTexture(input);
    inputs.clear();
    for (auto& target : targets) host::releaseHostFramebuffer(target);
    targets.clear();
}

void PluginTest::load(const char* path) {
    ASSERT_TRUE(library.load(path)) << library.error();
}

host::HostInstance* PluginTest::instantiate(uint32_t width, uint32_t height) {
    instances.push_back(std::make_unique<host::HostInstance>(library));
    return instances.back()->create(width, height) ? instances.back().get() : nullptr;
}

const host::InputTexture& PluginTest::keep(const host::InputTexture& input) {
    inputs.push_back(input);
    return inputs.back();
}

const host::HostFramebuffer& PluginTest::keep(const host::HostFramebuffer& target) {
    targets.push_back(target);
    return targets.back();
}

}  // namespace vexlo::test
