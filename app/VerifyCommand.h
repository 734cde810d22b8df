#pragma once

#include <optional>

// "velmora --verify FILE": checks a verifiable run's record and prints the verdict in Chinese,
// before any window exists. The exit code when the command line asks for it (0: the record
// matches, 1: it does not or cannot be read), else nothing.
std::optional<int> runVerifyCommand(int argc, char *argv[]);
