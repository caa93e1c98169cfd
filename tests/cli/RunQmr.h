// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the qmr binary (or another program) as the user does: a process of
// its own in the current folder, standard output captured, standard error
// kept in err.txt there.
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "../TempFolder.h"

namespace qmr::test {

struct Outcome {
    int Exit = -1;
    std::string Out;
    std::string Err;
};

// The standard error of the last run.
inline std::string ErrText() {
    const auto bytes = ReadBytes("err.txt");
    return std::string(bytes.begin(), bytes.end());
}

// Any program with `arguments` (as a shell reads them), stopped after 60 s
// so that a program that should have ended cannot hang the test.
inline Outcome RunProgram(const std::string& program, const std::string& arguments) {
    Outcome run;
    const std::string command = "timeout 60 " + program + " " + arguments + " 2>err.txt </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.Out.append(chunk, n);
    const int status = ::pclose(pipe);
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Err = ErrText();
    return run;
}

inline Outcome Qmr(const std::string& arguments) { return RunProgram(QMR_BINARY, arguments); }

// The program under `ulimit -f BLOCKS` (512-byte blocks), in a shell of its
// own. It starts with SIGXFSZ as the system leaves it (a shell cannot undo
// an ignored signal): what it does past the limit is its own doing.
// Its standard error goes with its standard output (the limit would stop
// err.txt too); a redirection in `arguments` takes both.
inline Outcome RunUnderFileSizeLimit(const std::string& program, int blocks, const std::string& arguments) {
    std::signal(SIGXFSZ, SIG_DFL);
    return RunProgram("sh", "-c 'ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$@\" 2>&1' " + program +
                                " " + arguments);
}

}  // namespace qmr::test
