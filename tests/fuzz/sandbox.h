// Runs one program text in a child process, in a scratch folder, with a
// step budget and without shell commands. The interpreter keeps
// process-wide state and ends its run by ending its thread, so a child per
// input gives every input a fresh interpreter.
//
// The children are forked by a fork server: a process split off the fuzzer
// while it still has a single thread (LLVMFuzzerInitialize runs before
// libFuzzer starts any), so no child starts life with a lock held by a
// thread that did not come along. The fuzzer waits for a child with a
// deadline and kills it when it passes; the child's coverage counters are
// copied back into the fuzzer's so that it still learns.
#pragma once

#include <cstddef>
#include <cstdint>

enum class sandbox_mode { compile_only, run };

// Splits off the fork server; must run while the process has one thread
// (it aborts otherwise). sandbox_run calls it when nobody did.
void sandbox_start();

// Runs the text; returns the interpreter's exit status. A child that dies
// (sanitizer report, signal) aborts the fuzzer so that the input is kept as
// a crash; so does one that passes its deadline twice in a row.
int sandbox_run(const uint8_t *data, size_t size, sandbox_mode mode);

// Commands one run may execute before it is ended as if by `end`.
extern long fuzz_steps_left;
