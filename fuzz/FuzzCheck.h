#pragma once

#include <cstdio>
#include <cstdlib>

/// Stops the run when an invariant a harness checks does not hold. libFuzzer and the corpus replay
/// both take the abort for a crash, so a broken promise is reported like a memory error.
inline void fuzzCheck(bool holds, const char* invariant) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", invariant);
    std::abort();
}
