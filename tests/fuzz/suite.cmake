# libFuzzer targets (clang only, not part of the normal build):
#   CC=clang CXX=clang++ cmake -DZUV_FUZZ=ON -DZUV_SANITIZE=ON ...
# scripts/fuzz.sh configures, builds and runs them.
option(ZUV_FUZZ "Build the libFuzzer targets under tests/fuzz (needs clang)" OFF)
if(ZUV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZUV_FUZZ needs clang (CXX=clang++)")
  endif()
  # Coverage for the whole interpreter; the step budget of the executor.
  target_compile_options(zuvcore PRIVATE -fsanitize=fuzzer-no-link)
  target_compile_definitions(zuvcore PUBLIC ZUV_FUZZ=1)
  set(FUZZ_DIR ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
  foreach(target fuzz_parse fuzz_run fuzz_format)
    add_executable(${target} ${FUZZ_DIR}/${target}.cpp ${CMAKE_BINARY_DIR}/stored_none.cpp)
    target_link_libraries(${target} PRIVATE zuvcore)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endforeach()
  # The programs run in a child with no shell, no sleeping and no files
  # outside the scratch folder.
  # The sandbox's own checks (a plain program, no libFuzzer main).
  add_executable(fuzz_sandbox_check ${FUZZ_DIR}/sandbox_check.cpp ${CMAKE_BINARY_DIR}/stored_none.cpp)
  target_link_libraries(fuzz_sandbox_check PRIVATE zuvcore)
  set_target_properties(fuzz_sandbox_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_test(NAME fuzz/sandbox COMMAND fuzz_sandbox_check)
  set_tests_properties(fuzz/sandbox PROPERTIES TIMEOUT 400)
  foreach(target fuzz_parse fuzz_run fuzz_sandbox_check)
    target_sources(${target} PRIVATE ${FUZZ_DIR}/sandbox.cpp)
    target_link_options(${target} PRIVATE
      -Wl,--wrap=system -Wl,--wrap=popen -Wl,--wrap=fopen -Wl,--wrap=select -Wl,--wrap=usleep)
  endforeach()
  add_custom_target(fuzz DEPENDS fuzz_parse fuzz_run fuzz_format fuzz_sandbox_check)
endif()

# Limits a program can hit (generated programs, memory limits): part of
# every build.
if(ZUV_SANITIZE)
  set(LIMITS_MODE sanitized)
endif()
add_test(NAME robust/limits COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/limits.sh $<TARGET_FILE:zuv> ${LIMITS_MODE})
set_tests_properties(robust/limits PROPERTIES TIMEOUT 600)
