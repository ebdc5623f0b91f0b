/*
 * Prints throttled progress lines, rewriting one line in place when out is a terminal.
 */
#include "Progress.h"

#include <unistd.h>

namespace render {

Progress::Progress(int totalFrames, double fps, bool quiet, FILE* out)
    : total(totalFrames),
      frameRate(fps),
      quietMode(quiet),
      stream(out),
      isTerminal(::isatty(::fileno(out)) != 0) {}

void Progress::update(int done, double elapsed) {
    if (quietMode || elapsed < 1.0) {
        return;
    }
    double interval = isTerminal ? 0.25 : 1.0;
    // Skips updates closer than the interval to the last one shown, except the final frame, which
    // always prints.
    if (lastShown >= 0.0 && elapsed - lastShown < interval && done < total) {
        return;
    }
    lastShown = elapsed;
    // Worked case: 60 of 300 frames after 2 s at 30 fps gives 30 frames a second, 1.00x real time
    // and 8.0 s left.
    const double rate = elapsed > 0.0 ? done / elapsed : 0.0;
    const double speed = rate / frameRate;
    const double left = rate > 0.0 ? (total - done) / rate : 0.0;
    std::fprintf(stream, "%sframe %d/%d  %.2fx real time  %.1f s left%s", isTerminal ? "\r" : "", done, total,
                 speed, left, isTerminal ? "   " : "\n");
    std::fflush(stream);
    lineShown = true;
}

void Progress::finish() {
    // Only a terminal line lacks its newline, since lines elsewhere already end in one.
    if (lineShown && isTerminal) {
        std::fputc('\n', stream);
    }
    lineShown = false;
}

}  // namespace render
