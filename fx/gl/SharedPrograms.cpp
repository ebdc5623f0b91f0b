#include "SharedPrograms.h"

#include <glad/gl.h>

#include <algorithm>
#include <cassert>
#include <memory>
#include <vector>

#include "ContextLocal.h"
#include "GlObjects.h"

namespace fx::gl {

struct ProgramSet {
    ProgramSet(const void* setKind, int count)
        : kind(setKind), programs(size_t(count)), failed(size_t(count)) {}

    const void* kind;
    uint64_t token = 0;
    // Holds the token as its contents: what proves a context to be of the set's group.
    Buffer tokenBuffer;
    std::vector<GlProgram> programs;
    std::vector<bool> failed;
    int holders = 0;
    // Counts the releases that left the set unheld, so the oldest unheld set goes first.
    uint64_t unheldSince = 0;
    std::mutex inUse;
};

namespace {

// Unheld sets whose group could not be seen when their last holder went. Their group may have ended
// (and their programs with it) or may live on without an instance; beyond this many the oldest is
// forgotten without a GL call: its programs then stay in its group, unused, until the group ends.
constexpr size_t MaxUnheld = 8;

struct Registry {
    std::mutex lock;
    std::vector<std::unique_ptr<ProgramSet>> sets;
    uint64_t releases = 0;
};

Registry& registry() {
    // Never destroyed: a host may de-instantiate while the process exits, after static destructors.
    static Registry* const all = new Registry;
    return *all;
}

// True when the current context can see the set's token buffer with the set's token in it. Another
// context may hold a buffer of the same name, of any size, bound or mapped by the host: such a buffer
// is only looked at, never changed, and the host's binding is put back.
bool visibleHere(const ProgramSet& set) {
    const GLuint name = set.tokenBuffer.id();
    if (name == 0 || glIsBuffer(name) == GL_FALSE) return false;
    GLint previous = 0;
    // The target's own name queries its binding (GL 4.1 has no _BINDING name for it yet).
    glGetIntegerv(GL_COPY_READ_BUFFER, &previous);
    glBindBuffer(GL_COPY_READ_BUFFER, name);
    GLint size = 0;
    GLint mapped = GL_FALSE;
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_MAPPED, &mapped);
    uint64_t contents = 0;
    if (size == GLint(sizeof(contents)) && mapped == GL_FALSE) {
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, sizeof(contents), &contents);
    }
    glBindBuffer(GL_COPY_READ_BUFFER, GLuint(previous));
    return contents == set.token;
}

// A new empty set whose token buffer is made in the current context; null when GL gives none.
std::unique_ptr<ProgramSet> makeSet(const void* kind, int count) {
    auto set = std::make_unique<ProgramSet>(kind, count);
    if (!set->tokenBuffer.ensure()) return nullptr;
    set->token = newToken();
    GLint previous = 0;
    glGetIntegerv(GL_COPY_READ_BUFFER, &previous);
    glBindBuffer(GL_COPY_READ_BUFFER, set->tokenBuffer.id());
    glBufferData(GL_COPY_READ_BUFFER, sizeof(set->token), &set->token, GL_STATIC_READ);
    glBindBuffer(GL_COPY_READ_BUFFER, GLuint(previous));
    // Other contexts of the group are to see the token as soon as the set is in the registry.
    glFlush();
    if (!visibleHere(*set)) {
        set->tokenBuffer.release();
        return nullptr;
    }
    return set;
}

// Deletes the set's objects; the current context must see it.
void deleteSet(ProgramSet& set) {
    for (GlProgram& program : set.programs) program.release();
    set.tokenBuffer.release();
}

// Called with the registry locked: deletes the unheld sets the current context can see (their group
// is this one, so they can go now), and forgets the oldest unheld sets beyond MaxUnheld.
void sweepUnheld(Registry& all) {
    auto& sets = all.sets;
    sets.erase(std::remove_if(sets.begin(), sets.end(),
                              [](const std::unique_ptr<ProgramSet>& set) {
                                  if (set->holders != 0 || !visibleHere(*set)) return false;
                                  deleteSet(*set);
                                  return true;
                              }),
               sets.end());
    for (;;) {
        auto oldest = sets.end();
        size_t unheld = 0;
        for (auto it = sets.begin(); it != sets.end(); ++it) {
            if ((*it)->holders != 0) continue;
            ++unheld;
            if (oldest == sets.end() || (*it)->unheldSince < (*oldest)->unheldSince) oldest = it;
        }
        if (unheld <= MaxUnheld) return;
        // Not in this context's group: only a context of that group could delete them.
        for (GlProgram& program : (*oldest)->programs) program.abandonToGroup();
        (*oldest)->tokenBuffer.abandonToGroup();
        sets.erase(oldest);
    }
}

}  // namespace

SharedPrograms::~SharedPrograms() {
    assert(held == nullptr && "shared programs not released while a context was current");
}

std::unique_lock<std::mutex> SharedPrograms::use() {
    const uint64_t context = currentContext().id;
    if (held == nullptr || context != provenIn) {
        Registry& all = registry();
        const std::lock_guard<std::mutex> registryLock(all.lock);
        // The held set may not exist here: the instance moved to a context of another group.
        if (held != nullptr && !visibleHere(*held)) {
            if (--held->holders == 0) held->unheldSince = ++all.releases;
            held = nullptr;
        }
        const bool holding = held != nullptr;
        if (held == nullptr) {
            for (const auto& set : all.sets) {
                if (set->kind == setKind && visibleHere(*set)) {
                    held = set.get();
                    break;
                }
            }
        }
        if (held == nullptr) {
            std::unique_ptr<ProgramSet> made = makeSet(setKind, programCount);
            if (made == nullptr) return {};
            held = made.get();
            all.sets.push_back(std::move(made));
        }
        if (!holding && held->holders++ == 0) held->unheldSince = 0;
        provenIn = context;
    }
    return std::unique_lock<std::mutex>(held->inUse);
}

GlProgram& SharedPrograms::program(int i) {
    return held->programs[size_t(i)];
}

bool SharedPrograms::failed(int i) const {
    return held->failed[size_t(i)];
}

void SharedPrograms::markFailed(int i) {
    held->failed[size_t(i)] = true;
}

bool SharedPrograms::inGroup() const {
    return held != nullptr && visibleHere(*held);
}

void SharedPrograms::release() {
    if (held == nullptr) return;
    Registry& all = registry();
    const std::lock_guard<std::mutex> registryLock(all.lock);
    if (--held->holders == 0) held->unheldSince = ++all.releases;
    held = nullptr;
    provenIn = 0;
    sweepUnheld(all);
}

}  // namespace fx::gl
