// Programs shared by every instance that draws in one share group. Programs are shared objects, so
// the instances of a host that runs them all in one context or one share group need each program
// once; building them again for every new instance costs that instance's first frame its compile,
// its link and, on drivers that compile machine code at a program's first draw, that too.
//
// A process-wide registry keeps the sets, each held by a count of instances. A set may be used only
// in a context that can see it, and names prove nothing (every context hands out the same small
// names), so each set marks its group with a token of its own: the contents of a small buffer, a
// shared object like the programs, made with them in the same context. A context of the group sees
// that buffer with the token in it; any other context at most has a buffer of the same name with
// other contents, since no other buffer ever holds the token. A host with unshared contexts thus gets
// one set per context, each built there on its first instance's first frame.
#pragma once

#include <cstdint>
#include <mutex>

#include "GlProgram.h"

namespace fx::gl {

struct ProgramSet;

// One instance's hold on the set of programs of one kind (one recipe of programs, such as one
// effect's passes) in the share group of the context it draws in. The programs start empty; whoever
// finds one empty while holding the set's lock builds it, for every holder of the set.
class SharedPrograms {
public:
    // kind: any address unique to the recipe; count: programs in the set.
    SharedPrograms(const void* kind, int count) : setKind(kind), programCount(count) {}
    SharedPrograms(const SharedPrograms&) = delete;
    SharedPrograms& operator=(const SharedPrograms&) = delete;
    ~SharedPrograms();

    // Holds the set that the current context can see, or a new empty one made here when there is
    // none, and locks it. Uniform values belong to the program, so every context of the group sees
    // the values that any of them set: from setting a program's uniforms to its draw, no other thread
    // may use the set, and every use sets every uniform it reads. The check costs no GL call while
    // the instance stays in the context (the key of currentContext()) it proved the set in last.
    // Not locked (false) when GL gives no buffer for a new set's token.
    std::unique_lock<std::mutex> use();
    // The program in slot i of the held set; only while use()'s lock is held.
    GlProgram& program(int i);
    // True when a build of slot i failed already: it is not tried again in this set.
    bool failed(int i) const;
    void markFailed(int i);
    // True when the current context is of the held set's share group (it sees the set's token);
    // false when nothing is held. Proves the group of whatever the holder made alongside the set.
    bool inGroup() const;

    // Lets go of the set. The last holder deletes its programs when the current context can see
    // them; otherwise they cannot be deleted here, and the set waits, unheld, for the next instance
    // that draws in its group (which takes it over) or for its group to end.
    void release();

private:
    const void* setKind;
    int programCount;
    ProgramSet* held = nullptr;
    // The context (ContextKey id) where the held set was seen last.
    uint64_t provenIn = 0;
};

}  // namespace fx::gl
