/*
 * Runs all GL work on one worker thread that owns the context. start() launches loop(), which
 * creates the context and reports ready or failed through `finished`; start() blocks until that
 * answer arrives. run() links the caller's stack-held job onto an intrusive queue (first/last)
 * under `lock`, wakes the worker and waits for the job's done flag. The worker runs each job with
 * the lock released and stores anything thrown in the job's own buffer. stop() refuses new jobs,
 * lets the queued ones finish, then the worker destroys the context on its own thread.
 */
#include "GlThread.h"

#include <glad/gl.h>

#include <cstdio>
#include <exception>
#include <system_error>

namespace frei0r {

namespace {

template <size_t Size>
void copyText(char (&to)[Size], const char* text) {
    // snprintf truncates to Size - 1 chars and always terminates; a null text becomes empty.
    std::snprintf(to, Size, "%s", text != nullptr ? text : "");
}

}  // namespace

GlThread::~GlThread() {
    stop();
}

bool GlThread::start() {
    if (running()) {
        return true;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        // Reset so that a restart after stop() does not see the previous run's ready or stopping.
        stopping = false;
        ready = false;
        failed = false;
    }
    try {
        worker = std::thread([this] { loop(); });
    } catch (const std::system_error& error) {
        // Threads cannot be had (out of address space for the stack, or the process's thread limit).
        std::snprintf(lastError, sizeof lastError, "the GL thread cannot start: %s", error.what());
        return false;
    }
    std::unique_lock<std::mutex> guard(lock);
    // When failed, loop() has already returned, so the join is quick and leaves running() false.
    finished.wait(guard, [this] { return ready || failed; });
    if (failed) {
        guard.unlock();
        worker.join();
        return false;
    }
    // Set only after the context exists, while `lock` is still held, so run() never queues a job
    // for a thread without a context.
    accepting = true;
    return true;
}

void GlThread::stop() {
    if (!running()) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        accepting = false;
        stopping = true;
    }
    wake.notify_one();
    worker.join();
}

bool GlThread::run(GlJob& job) {
    std::unique_lock<std::mutex> guard(lock);
    // Reset before the accepting check, so a refused job reads ran false and an empty failure().
    job.next = nullptr;
    job.done = false;
    job.ran = false;
    job.thrown[0] = '\0';
    if (!accepting) {
        return false;
    }
    (last != nullptr ? last->next : first) = &job;
    last = &job;
    wake.notify_one();
    // notify_all wakes every waiting caller; each one checks only its own job's done flag.
    finished.wait(guard, [&job] { return job.done; });
    return job.ran;
}

bool GlThread::createContext() {
    try {
        if (gl.create()) {
            copyText(glVersion, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
            return true;
        }
        copyText(lastError, gl.error().c_str());
    } catch (const std::exception& error) {
        std::snprintf(lastError, sizeof lastError, "making the GL context failed: %s", error.what());
    }
    gl.destroy();
    return false;
}

void GlThread::loop() {
    const bool created = createContext();
    {
        std::lock_guard<std::mutex> guard(lock);
        ready = created;
        failed = !created;
    }
    finished.notify_all();
    if (!created) {
        return;
    }
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        // stopping ends the loop only once the queue is empty, so jobs queued before stop() still
        // run.
        wake.wait(guard, [this] { return first != nullptr || stopping; });
        if (first == nullptr) {
            break;
        }
        GlJob* job = first;
        first = job->next;
        if (first == nullptr) {
            last = nullptr;
        }
        // Unlocked while the job runs, so other callers can queue theirs meanwhile.
        guard.unlock();
        try {
            job->runOnGlThread();
            // ran is set only when runOnGlThread returns normally; a throw leaves it false.
            job->ran = true;
        } catch (const std::exception& error) {
            copyText(job->thrown, error.what());
        } catch (...) {
            copyText(job->thrown, "an exception of unknown type");
        }
        guard.lock();
        // After this the caller may return and its stack-held job ends, so the worker must not
        // touch job again.
        job->done = true;
        finished.notify_all();
    }
    guard.unlock();
    gl.destroy();
}

}  // namespace frei0r
