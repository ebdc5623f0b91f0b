// How an adapter opens its effect in the host library's session: every range asked first (code 41),
// so values travel in real units; the effect's clock put on the frame time the adapter gives it; and
// only an effect with one input or a source, since a filter hands over one picture.
#pragma once

#include <HostSession.h>

namespace embedded {

inline ffglhost::SessionOptions effectSessionOptions() {
    ffglhost::SessionOptions options;
    options.units = ffglhost::Units::Real;
    options.time = ffglhost::PluginTime::Driven;
    options.accepts = ffglhost::Accepts::OneInputOrSource;
    return options;
}

}  // namespace embedded
