#include "Progress.h"

#include <unistd.h>

namespace render {

Progress::Progress(int totalFrames, bool quiet, FILE* out)
    : total_(totalFrames), quiet_(quiet), out_(out), terminal_(::isatty(::fileno(out)) != 0) {}

void Progress::update(int done, double elapsed) {
    if (quiet_ || elapsed < 1.0) return;
    double interval = terminal_ ? 0.25 : 1.0;
    if (lastShown_ >= 0.0 && elapsed - lastShown_ < interval && done < total_) return;
    lastShown_ = elapsed;
    double rate = elapsed > 0.0 ? done / elapsed : 0.0;
    double left = rate > 0.0 ? (total_ - done) / rate : 0.0;
    std::fprintf(out_, "%sframe %d/%d  %.1f fps  %.1f s left%s", terminal_ ? "\r" : "", done, total_, rate,
                 left, terminal_ ? "   " : "\n");
    std::fflush(out_);
    shown_ = true;
}

void Progress::finish() {
    if (shown_ && terminal_) std::fputc('\n', out_);
    shown_ = false;
}

}  // namespace render
