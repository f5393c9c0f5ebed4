#pragma once

#include <cstddef>
#include <cstdint>

// An invariant of a fuzz target. Under libFuzzer a broken one aborts, so the
// input is kept as a finding; in the corpus test it fails that input's row.
void fuzzFailed(const char *condition, const char *file, int line);

#define FUZZ_CHECK(condition) ((condition) ? void(0) : fuzzFailed(#condition, __FILE__, __LINE__))

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
