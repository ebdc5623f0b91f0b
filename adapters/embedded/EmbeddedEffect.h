// The FFGL effect travels inside the adapter's file: hosts load one file per plugin from their
// search folders (frei0r hosts dlopen every file there, only GStreamer looks into subfolders; OBS
// loads one library per plugin folder), so a second library beside it would have to be found, could
// be scanned as a plugin itself, and could go missing. At first use the embedded copy is written to
// an anonymous memory file (memfd; a deleted temporary file where that is unavailable) and loaded
// from there.
#pragma once

#include <HostSession.h>

#include <string>

namespace embedded {

bool openEmbeddedEffect(ffglhost::HostSession& session, std::string& error);

}  // namespace embedded
