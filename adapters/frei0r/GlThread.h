// The adapter's one GL thread. Every GL call of the adapter and of the FFGL effect runs here, with the
// adapter's own context current; callers hand a job over and wait for it. So the application's
// threads, and any GL context the application keeps current on them, are never touched.
//
// Nothing thrown on the thread leaves it: an exception that escaped a thread would end the host
// application. Texts are kept in fixed buffers, so that a failure under memory pressure can still be
// told.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "EglContext.h"

namespace frei0r {

// A piece of work for the GL thread. Jobs live on the caller's stack while it waits, so handing one
// over allocates nothing.
class GlJob {
public:
    virtual void runOnGlThread() = 0;
    // What the job threw, when it ended that way; empty otherwise.
    const char* failure() const { return thrown; }

protected:
    ~GlJob() = default;

private:
    friend class GlThread;
    GlJob* next = nullptr;
    bool done = false;
    bool ran = false;
    char thrown[160] = "";
};

class GlThread {
public:
    GlThread() = default;
    // Stops the thread if it still runs.
    ~GlThread();
    GlThread(const GlThread&) = delete;
    GlThread& operator=(const GlThread&) = delete;

    // Starts the thread and waits until its context exists. False with error() set when there is no
    // context or no thread; the thread is then gone again.
    bool start();
    // Takes no more jobs, runs the queued ones, destroys the context on its own thread and joins it.
    void stop();
    bool running() const { return worker.joinable(); }
    const char* error() const { return lastError; }
    // The GL_VERSION of the running context.
    const char* version() const { return glVersion; }

    // Runs job on the GL thread and returns when it has run; jobs run in the order they arrive. False
    // when the job did not run to its end: it threw (its failure() says what), or the thread is
    // stopping or stopped and did not run it at all.
    bool run(GlJob& job);

private:
    void loop();
    bool createContext();

    std::thread worker;
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable finished;
    GlJob* first = nullptr;
    GlJob* last = nullptr;
    bool accepting = false;
    bool stopping = false;
    bool ready = false;
    bool failed = false;
    EglContext gl;
    char lastError[512] = "";
    char glVersion[128] = "";
};

}  // namespace frei0r
