// The FFGL effect travels inside the frei0r filter file: frei0r hosts dlopen one file from their
// search folders (only GStreamer looks into subfolders), so a second library beside the filter would
// have to be found, could be scanned as a filter itself, and could go missing. At first use the
// embedded copy is written to an anonymous memory file (memfd; a deleted temporary file where that
// is unavailable) and loaded from there.
#pragma once

#include <HostSession.h>

#include <string>

namespace frei0r {

bool openEmbeddedEffect(ffglhost::HostSession& session, std::string& error);

}  // namespace frei0r
