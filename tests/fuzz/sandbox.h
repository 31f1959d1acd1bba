// Runs one program text in a forked child of the fuzzer, in a scratch
// folder, with a step budget and without shell commands. The interpreter
// keeps process-wide state and ends its run by ending its thread, so a
// child per input gives every input a fresh interpreter; the child's
// coverage counters are shared with the fuzzer so that it still learns.
#pragma once

#include <cstddef>
#include <cstdint>

enum class sandbox_mode { compile_only, run };

// Runs the text; returns the interpreter's exit status. A child that dies
// (sanitizer report, signal, hang past the wall-clock limit) aborts the
// fuzzer so that the input is kept as a crash.
int sandbox_run(const uint8_t *data, size_t size, sandbox_mode mode);

// Commands one run may execute before it is ended as if by `end`.
extern long fuzz_steps_left;
