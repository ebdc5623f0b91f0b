// Reads the string a frei0r host hands to f0r_set_param_value. The frei0r contract is a char**;
// GStreamer passes the char* itself when a string property changes during playback. Both are read
// through process_vm_readv, which reports an unreadable address instead of faulting: a pointer that
// is readable and leads to a terminated string is taken as the char**, anything else as the chars.
// A string of up to 5 bytes whose stale bytes after the terminator happen to form a readable address
// can still be misread; hosts that pass char** are never affected.
#pragma once

#include <string>

namespace frei0r {

// False when neither reading gives a terminated string; out is then unchanged.
bool readHostString(const void* param, std::string& out);

}  // namespace frei0r
