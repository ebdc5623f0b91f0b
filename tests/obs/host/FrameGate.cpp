#include "FrameGate.h"

#include <errno.h>
#include <time.h>

namespace obstest {

namespace {

uint64_t monotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// libobs's own behaviour: false when the target has passed, else sleep on CLOCK_MONOTONIC (the clock
// of os_gettime_ns) until it.
bool sleepOnRealClock(uint64_t targetNs) {
    if (targetNs < monotonicNs()) {
        return false;
    }
    timespec until;
    until.tv_sec = static_cast<time_t>(targetNs / 1000000000u);
    until.tv_nsec = static_cast<long>(targetNs % 1000000000u);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    return true;
}

}  // namespace

FrameGate& FrameGate::instance() {
    static FrameGate gate;
    return gate;
}

void FrameGate::adoptGraphicsThread() {
    std::lock_guard<std::mutex> guard(lock);
    graphicsThread = pthread_self();
    graphicsKnown = true;
}

void FrameGate::hold() {
    std::lock_guard<std::mutex> guard(lock);
    holding = true;
}

void FrameGate::release() {
    std::lock_guard<std::mutex> guard(lock);
    holding = false;
    changed.notify_all();
}

void FrameGate::awaitParked() {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return parked; });
}

void FrameGate::runFrame(const std::function<void()>& job) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return parked; });
    pendingJob = &job;
    ++framesLetThrough;
    changed.notify_all();
    // The frame is finished when the thread has taken it and waits at the gate again.
    changed.wait(guard, [this] { return framesTaken == framesLetThrough && parked && !pendingJob; });
    if (jobFailure) {
        std::exception_ptr failure = jobFailure;
        jobFailure = nullptr;
        std::rethrow_exception(failure);
    }
}

void FrameGate::renderCallback() {
    const std::function<void()>* job = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        job = pendingJob;
    }
    if (job) {
        std::exception_ptr failure;
        // Nothing may unwind through libobs's C frames.
        try {
            (*job)();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> guard(lock);
        jobFailure = failure;
        pendingJob = nullptr;
        changed.notify_all();
    }
}

bool FrameGate::sleepUntil(uint64_t targetNs) {
    std::unique_lock<std::mutex> guard(lock);
    if (!graphicsKnown || !pthread_equal(graphicsThread, pthread_self()) || !holding) {
        guard.unlock();
        return sleepOnRealClock(targetNs);
    }
    parked = true;
    changed.notify_all();
    changed.wait(guard, [this] { return framesLetThrough > framesTaken || !holding; });
    parked = false;
    if (framesLetThrough > framesTaken) {
        ++framesTaken;
        return true;
    }
    guard.unlock();
    return sleepOnRealClock(targetNs);
}

}  // namespace obstest

// libobs calls this through its procedure linkage table, so the executable's definition (exported
// with ENABLE_EXPORTS) is the one every caller in the process reaches.
extern "C" __attribute__((visibility("default"))) bool os_sleepto_ns(uint64_t time_target) {
    return obstest::FrameGate::instance().sleepUntil(time_target);
}
