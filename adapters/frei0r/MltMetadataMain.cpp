// frei0r-mlt-yml <FFGL library> <filter name> <output.yml>: writes the MLT metadata of the filter that
// runs that effect, at build time.
#include <HostSession.h>

#include <cstdio>
#include <fstream>

#include "EffectSessionOptions.h"
#include "MltMetadata.h"
#include "ParamLayout.h"

// A usage error exits with 2, and a failure to load or write exits with 1.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: frei0r-mlt-yml <FFGL library> <filter name> <output.yml>\n");
        return 2;
    }
    ffglhost::HostSession session;
    if (!session.open(argv[1], embedded::effectSessionOptions())) {
        std::fprintf(stderr, "frei0r-mlt-yml: %s\n", session.error().c_str());
        return 1;
    }
    const auto layout = frei0r::buildLayout(session.params());
    const std::string text = frei0r::mltMetadata(session.description(), session.params(), layout, argv[2]);
    // The text goes to a ".partial" file that is renamed only once it has been written and
    // flushed, so the output path never receives half a file.
    const std::string partial = std::string(argv[3]) + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << text;
        // A stream that failed to open also fails here, because writing to it sets its error
        // state, so a single check covers both cases.
        if (!file.flush()) {
            std::fprintf(stderr, "frei0r-mlt-yml: cannot write %s\n", partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), argv[3]) != 0) {
        std::fprintf(stderr, "frei0r-mlt-yml: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
