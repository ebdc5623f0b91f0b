#include "GlThread.h"

namespace frei0r {

GlThread::~GlThread() {
    stop();
}

bool GlThread::start() {
    if (running()) {
        return true;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = false;
        ready = false;
        failed = false;
    }
    worker = std::thread([this] { loop(); });
    std::unique_lock<std::mutex> guard(lock);
    finished.wait(guard, [this] { return ready || failed; });
    if (failed) {
        guard.unlock();
        worker.join();
        return false;
    }
    return true;
}

void GlThread::stop() {
    if (!running()) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_one();
    worker.join();
}

void GlThread::run(GlJob& job) {
    std::unique_lock<std::mutex> guard(lock);
    job.next = nullptr;
    job.done = false;
    (last != nullptr ? last->next : first) = &job;
    last = &job;
    wake.notify_one();
    finished.wait(guard, [&job] { return job.done; });
}

void GlThread::loop() {
    const bool created = gl.create();
    {
        std::lock_guard<std::mutex> guard(lock);
        ready = created;
        failed = !created;
        lastError = gl.error();
    }
    finished.notify_all();
    if (!created) {
        return;
    }
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return first != nullptr || stopping; });
        if (first == nullptr) {
            break;
        }
        GlJob* job = first;
        first = job->next;
        if (first == nullptr) {
            last = nullptr;
        }
        guard.unlock();
        job->runOnGlThread();
        guard.lock();
        job->done = true;
        finished.notify_all();
    }
    guard.unlock();
    gl.destroy();
}

}  // namespace frei0r
