// The adapter's one GL thread. Every GL call of the adapter and of the FFGL effect runs here, with the
// adapter's own context current; callers hand a job over and wait for it. So the application's
// threads, and any GL context the application keeps current on them, are never touched.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "EglContext.h"

namespace frei0r {

// A piece of work for the GL thread. Jobs live on the caller's stack while it waits, so handing one
// over allocates nothing.
class GlJob {
public:
    virtual void runOnGlThread() = 0;

protected:
    ~GlJob() = default;

private:
    friend class GlThread;
    GlJob* next = nullptr;
    bool done = false;
};

class GlThread {
public:
    GlThread() = default;
    // Stops the thread if it still runs.
    ~GlThread();
    GlThread(const GlThread&) = delete;
    GlThread& operator=(const GlThread&) = delete;

    // Starts the thread and waits until its context exists. False with error() set when there is no
    // context; the thread is then gone again.
    bool start();
    // Runs the queued jobs, destroys the context on its own thread and joins it.
    void stop();
    bool running() const { return worker.joinable(); }
    const std::string& error() const { return lastError; }

    // Runs job on the GL thread and returns when it has run. Jobs run in the order they arrive.
    void run(GlJob& job);

private:
    void loop();

    std::thread worker;
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable finished;
    GlJob* first = nullptr;
    GlJob* last = nullptr;
    bool stopping = false;
    bool ready = false;
    bool failed = false;
    EglContext gl;
    std::string lastError;
};

}  // namespace frei0r
