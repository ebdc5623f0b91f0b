// Deterministic frames from libobs. OBS's graphics thread sleeps until the next frame time through
// os_sleepto_ns, which this program interposes: while frames are held, the graphics thread waits at
// that point for the test to let exactly one frame through, and the call reports the frame time as
// reached. libobs then advances its video time by exactly one frame interval, so every source and
// filter ticks by 1/fps and is drawn once per frame, however slowly the machine renders. Every other
// thread (audio, media decoding) sleeps on the real clock as before.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

namespace obstest {

class FrameGate {
public:
    static FrameGate& instance();

    // The thread that calls this from OBS's tick callback is the graphics thread from now on.
    void adoptGraphicsThread();
    // Frames are let through one by one from now on.
    void hold();
    // OBS runs on the real clock again (for rendering while other threads act, and for shutdown).
    void release();
    // Blocks until the graphics thread waits at the gate (it has finished a frame).
    void awaitParked();
    // Lets one frame through: OBS ticks the sources, then calls job inside its main render callback,
    // with the graphics context current. Returns once the frame is finished and the thread waits again;
    // what job throws is thrown here.
    void runFrame(const std::function<void()>& job);
    // Called from OBS's main render callback on the graphics thread.
    void renderCallback();

    // The interposed sleep.
    bool sleepUntil(uint64_t targetNs);

private:
    FrameGate() = default;

    std::mutex lock;
    std::condition_variable changed;
    pthread_t graphicsThread{};
    bool graphicsKnown = false;
    bool holding = false;
    bool parked = false;
    uint64_t framesLetThrough = 0;
    uint64_t framesTaken = 0;
    const std::function<void()>* pendingJob = nullptr;
    std::exception_ptr jobFailure;
};

}  // namespace obstest
