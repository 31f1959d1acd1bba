// Fuzz target: the scanner and the parser over arbitrary program text.
// The program is compiled (as with -check) but never run.
#include "tests/fuzz/sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    sandbox_run(data, size, sandbox_mode::compile_only);
    return 0;
}
