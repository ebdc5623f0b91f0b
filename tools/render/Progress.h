// The progress line on stderr: frames done, the achieved rate and the time left. Silent for runs
// shorter than a second and with --quiet; rewrites one line on a terminal, prints a line a second
// otherwise.
#pragma once

#include <cstdio>

namespace render {

class Progress {
public:
    Progress(int totalFrames, bool quiet, FILE* out = stderr);
    // frames done and seconds since the first frame.
    void update(int done, double elapsed);
    // Ends the line if one was shown.
    void finish();

private:
    int total;
    bool quietMode;
    FILE* stream;
    bool isTerminal;
    bool lineShown = false;
    double lastShown = -1.0;
};

}  // namespace render
