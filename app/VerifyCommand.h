#pragma once

#include <optional>

// "velmora --verify FILE [--commitment HEX]": checks a verifiable run's record and prints the
// verdict in Chinese with the record's commitment, before any window exists. With --commitment
// the record must carry the announced commitment (blanks inside it are allowed, quoted). The exit
// code when the command line asks for it (0: the record matches, 1: it does not or cannot be
// read), else nothing.
std::optional<int> runVerifyCommand(int argc, char *argv[]);
