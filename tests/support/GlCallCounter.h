// Counts calls through glad's function pointers in this test binary: the named pointers are swapped for
// counting wrappers while a GlCallCounter lives, and put back when it goes. Only code linked into the
// same binary (one glad copy) is seen; a plugin loaded with dlopen has its own hidden pointers.
//
//   GlCallCounter<&glad_glGetUniformLocation, &glad_glGetError> calls;
//   ...
//   EXPECT_EQ(calls.count(), 1);
#pragma once

#include <type_traits>

namespace vexlo::test {

template <typename Function, auto* Slot>
struct GlHook;

template <typename Result, typename... Args, auto* Slot>
struct GlHook<Result (*)(Args...), Slot> {
    static inline Result (*real)(Args...) = nullptr;
    static inline int calls = 0;

    static Result call(Args... args) {
        ++calls;
        return real(args...);
    }
    static void install() {
        real = *Slot;
        calls = 0;
        *Slot = &call;
    }
    static void remove() { *Slot = real; }
};

template <auto*... Slots>
class GlCallCounter {
public:
    GlCallCounter() { (Hook<Slots>::install(), ...); }
    ~GlCallCounter() { (Hook<Slots>::remove(), ...); }
    GlCallCounter(const GlCallCounter&) = delete;
    GlCallCounter& operator=(const GlCallCounter&) = delete;

    // Calls through all counted pointers since construction or the last reset.
    int count() const { return (0 + ... + Hook<Slots>::calls); }
    void reset() { ((Hook<Slots>::calls = 0), ...); }

private:
    template <auto* Slot>
    using Hook = GlHook<std::remove_pointer_t<decltype(Slot)>, Slot>;
};

}  // namespace vexlo::test
