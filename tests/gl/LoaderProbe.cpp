// Child process of the loader tests: the load verdict is final for a process, so every verdict is
// judged in a fresh one. Prints one line:
//   loaded=<0|1> repeat=<0|1> settledGlCalls=<n> build=<0|1|->
// loaded: the first loadGl (with no context current in "nocontext" mode); repeat: loadGl again in a
// second context made after the first call; settledGlCalls: the GL calls of a third loadGl; build: a
// program from a GLSL 4.10 body, once loaded.
#include <GlCallCounter.h>
#include <GlContext.h>
#include <GlLoader.h>
#include <GlProgram.h>
#include <glad/gl.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    const bool withContext = !(argc > 1 && std::strcmp(argv[1], "nocontext") == 0);
    std::string error;
    std::unique_ptr<ffglhost::GlContext> context;
    if (withContext) {
        context = ffglhost::createGlContext(error);
        if (context == nullptr) {
            std::fprintf(stderr, "no context: %s\n", error.c_str());
            return 2;
        }
        std::fprintf(stderr, "%s: %s\n", context->description().c_str(),
                     reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    }
    const bool loaded = fx::gl::loadGl();

    // A later context, newer or not, does not reopen a verdict; without one, it makes it.
    std::unique_ptr<ffglhost::GlContext> later = ffglhost::createGlContext(error);
    if (later == nullptr) {
        std::fprintf(stderr, "no second context: %s\n", error.c_str());
        return 2;
    }
    const bool repeat = fx::gl::loadGl();
    // Once made, asking for the verdict costs no GL call.
    vexlo::test::GlCallCounter<&glad_glGetString, &glad_glGetIntegerv, &glad_glGetError> calls;
    fx::gl::loadGl();
    const int settledCalls = calls.count();

    std::string build = "-";
    if (repeat) {
        fx::gl::GlProgram program;
        build =
            fx::gl::buildProgram(
                program, "in vec2 vUV;\nout vec4 oCol;\nvoid main() { oCol = vec4(vUV, h21(vUV), 1.0); }\n")
                ? "1"
                : "0";
        program.release();
    }
    std::printf("loaded=%d repeat=%d settledGlCalls=%d build=%s\n", loaded ? 1 : 0, repeat ? 1 : 0,
                settledCalls, build.c_str());
    return 0;
}
