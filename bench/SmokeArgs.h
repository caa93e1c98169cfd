// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The benchmarks' own option: `--smoke` runs each benchmark once at a tiny
// size (the test command does, so they cannot rot). The other arguments are
// Google Benchmark's.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

struct BenchArgs {
    bool Smoke = false;
    std::vector<char*> Rest;
};

inline BenchArgs SplitBenchArgs(int argc, char** argv) {
    BenchArgs args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) args.Smoke = true;
        else args.Rest.push_back(argv[i]);
    }
    return args;
}

// Runs the registered benchmarks with the remaining arguments.
inline int RunBenchmarks(BenchArgs& args) {
    int count = static_cast<int>(args.Rest.size());
    benchmark::Initialize(&count, args.Rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
