// The engine's name and version, kept in this one place: the xboard feature
// line and the --help and --version texts print them, and the build reads the
// version from this file for the installed package.
#pragma once

constexpr const char* engineName = "Quorvane";
constexpr const char* engineVersion = "5.3.3";
