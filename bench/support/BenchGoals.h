#pragma once
// A benchmark's goals, stated where it is registered: `make bench` prints each figure beside its goal. Each goal
// reads "<counter> at most <bound>" or "<counter> at least <bound>", the bound a number or another counter of the
// same benchmark; several are joined by "; ". They travel in the program's context (its console header and JSON).

#include <benchmark/benchmark.h>

#define FEN_BENCH_GOALS(function, goals)                            \
    [[maybe_unused]] static const bool fen_bench_goals_##function = \
        (::benchmark::AddCustomContext("goals " #function, goals), true)
