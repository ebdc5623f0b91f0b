// A caller that keeps a GLX context of its own current on the calling thread, as Shotcut does on
// MLT's threads; on such a thread an EGL context cannot even be made current. The filter draws with
// its own context on its own thread, so the caller's context stays current and as the caller left
// it, and the frames are those a caller without any GL gets. Needs an X server: glx_caller.sh starts
// Xvfb for it.
#include <glad/gl.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Frei0rApi.h"
#include "TestFrames.h"

// After glad: GL/glx.h then finds glad's GL declarations and leaves GL/gl.h out. Last, since Xlib's
// macros (None, Bool, Status) would reach into the headers after it.
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace vexlo::test {
namespace {

GLADapiproc glxProc(const char* name) {
    return reinterpret_cast<GLADapiproc>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

class GlxCaller : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X server at DISPLAY";
        // Key and value pairs, a pair to a line.
        // clang-format off
        const int wanted[] = {GLX_X_RENDERABLE, True,
                              GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_RED_SIZE, 8,
                              GLX_GREEN_SIZE, 8,
                              GLX_BLUE_SIZE, 8,
                              GLX_DOUBLEBUFFER, True,
                              None};
        // clang-format on
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), wanted, &count);
        ASSERT_TRUE(configs != nullptr && count > 0) << "the X server offers no GLX config for a window";
        const GLXFBConfig config = configs[0];
        XFree(configs);
        XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
        ASSERT_NE(visual, nullptr);
        const Window root = RootWindow(display, visual->screen);
        colormap = XCreateColormap(display, root, visual->visual, AllocNone);
        XSetWindowAttributes attributes{};
        attributes.colormap = colormap;
        window = XCreateWindow(display, root, 0, 0, 64, 64, 0, visual->depth, InputOutput, visual->visual,
                               CWColormap, &attributes);
        XFree(visual);
        drawable = glXCreateWindow(display, config, window, nullptr);
        context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
        ASSERT_NE(context, nullptr) << "no GLX context";
        ASSERT_TRUE(glXMakeContextCurrent(display, drawable, drawable, context));
        ASSERT_NE(gladLoadGL(&glxProc), 0) << "no GL entry points through GLX";
    }

    void TearDown() override {
        if (display == nullptr) {
            return;
        }
        if (context != nullptr) {
            glXMakeContextCurrent(display, None, None, nullptr);
            glXDestroyContext(display, context);
        }
        if (drawable != 0) {
            glXDestroyWindow(display, drawable);
        }
        if (window != 0) {
            XDestroyWindow(display, window);
        }
        if (colormap != 0) {
            XFreeColormap(display, colormap);
        }
        XCloseDisplay(display);
    }

    Display* display = nullptr;
    Colormap colormap = 0;
    Window window = 0;
    GLXWindow drawable = 0;
    GLXContext context = nullptr;
};

TEST_F(GlxCaller, FilterLeavesTheCallersContextAsItWas) {
    // The caller's own state: a framebuffer of its own bound, a clear colour, a viewport.
    GLuint colour = 0;
    GLuint framebuffer = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 8, 8);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glViewport(1, 2, 3, 4);

    Frei0rApi api;
    std::string error;
    ASSERT_TRUE(api.open(FILTER_LIBRARY, error)) << error;
    ASSERT_EQ(api.init(), 1);
    const uint32_t width = 48;
    const uint32_t height = 32;
    const Frame picture = makePicture(width, height);
    const double times[] = {0.0, 0.04, 0.08, 0.12};

    // The same frames for a caller without any GL, on a thread of its own as in ffmpeg.
    std::vector<Frame> plain;
    std::thread([&] {
        f0r_instance_t elsewhere = api.construct(width, height);
        for (double time : times) {
            plain.emplace_back(picture.size());
            api.update(elsewhere, time, picture.data(), plain.back().data());
        }
        api.destruct(elsewhere);
    }).join();

    f0r_instance_t here = api.construct(width, height);
    ASSERT_NE(here, nullptr);
    for (size_t i = 0; i < std::size(times); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        Frame out(picture.size(), 0x12345678u);
        api.update(here, times[i], picture.data(), out.data());
        EXPECT_EQ(maxChannelDifference(out, plain[i]), 0);
        EXPECT_GT(changedShare(out, picture), 0.5) << "the effect left the picture alone";
        EXPECT_EQ(glXGetCurrentContext(), context);
        // The caller goes on drawing with its context between the filter's frames.
        glClear(GL_COLOR_BUFFER_BIT);
        uint8_t cleared[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, cleared);
        EXPECT_NEAR(cleared[0], 64, 1);
        EXPECT_NEAR(cleared[1], 128, 1);
        EXPECT_NEAR(cleared[2], 191, 1);
    }
    // Destroyed on the caller's thread too, as MLT destroys on its main thread.
    api.destruct(here);
    api.deinit();
    api.close();

    EXPECT_EQ(glXGetCurrentDisplay(), display);
    EXPECT_EQ(glXGetCurrentContext(), context);
    EXPECT_EQ(glXGetCurrentDrawable(), drawable);
    EXPECT_EQ(glXGetCurrentReadDrawable(), drawable);
    GLint bound = 0;
    GLint viewport[4] = {};
    GLfloat clear[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(GLuint(bound), framebuffer);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[1], 2);
    EXPECT_EQ(viewport[2], 3);
    EXPECT_EQ(viewport[3], 4);
    EXPECT_EQ(clear[0], 0.25f);
    EXPECT_EQ(clear[1], 0.5f);
    EXPECT_EQ(clear[2], 0.75f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
}

}  // namespace
}  // namespace vexlo::test
