// A float that one thread stores while another loads it. Hosts may set parameter and element values
// from a thread other than the one that renders; a plain float would make that a data race. Relaxed
// order is enough: each value stands alone, and a reader needs a whole value, old or new, nothing more.
#pragma once

#include <atomic>

class RelaxedFloat {
public:
    RelaxedFloat(float v = 0.0f) noexcept : value(v) {}
    RelaxedFloat(const RelaxedFloat& other) noexcept : value(other.load()) {}
    RelaxedFloat& operator=(const RelaxedFloat& other) noexcept {
        store(other.load());
        return *this;
    }
    RelaxedFloat& operator=(float v) noexcept {
        store(v);
        return *this;
    }
    // A load and a store, not one atomic step: for values that only one thread writes.
    RelaxedFloat& operator+=(float d) noexcept {
        store(load() + d);
        return *this;
    }
    operator float() const noexcept { return load(); }

    float load() const noexcept { return value.load(std::memory_order_relaxed); }
    void store(float v) noexcept { value.store(v, std::memory_order_relaxed); }

private:
    std::atomic<float> value;
};
