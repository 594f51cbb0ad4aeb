#pragma once

#include <cstdio>
#include <string>
#include <vector>

// `pavotool measure`: the arguments after the command name, paths in the
// system's 8-bit encoding. Prints one line per measured file to `out`, usage
// and path errors to `err`; returns the exit code. Written on the standard
// library alone, since the lean pavotool runs it without loading Qt.
int measurePaths(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);
