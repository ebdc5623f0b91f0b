// The progress line on stderr: frames done, the speed as a multiple of real time (the clip's seconds
// drawn per second of the run) and the time left. Silent for runs
// shorter than a second and with --quiet; rewrites one line on a terminal, prints a line a second
// otherwise.
#pragma once

#include <cstdio>

namespace render {

class Progress {
public:
    // fps: the clip's frame rate, by which frames become the clip's seconds.
    Progress(int totalFrames, double fps, bool quiet, FILE* out = stderr);
    // frames done and seconds since the first frame.
    void update(int done, double elapsed);
    // Ends the line if one was shown.
    void finish();

private:
    int total;
    double frameRate;
    bool quietMode;
    FILE* stream;
    bool isTerminal;
    bool lineShown = false;
    double lastShown = -1.0;
};

}  // namespace render
