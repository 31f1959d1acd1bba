// Fuzz target: compiles and runs arbitrary programs, each with a step
// budget, in a scratch folder and without shell commands.
#include "tests/fuzz/sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    sandbox_run(data, size, sandbox_mode::run);
    return 0;
}
