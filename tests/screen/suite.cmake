# The terminal screen, driven for real through a pseudo-terminal.
set(SCREEN_CASES print_at_colour getscreen_putscreen keys input_and_scroll
    error_on_screen killed before_clear_screen exit_no_prompt
    shell_output print_forms messages utf8 library_on_first_use)
foreach(case ${SCREEN_CASES})
  add_test(NAME screen/${case}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_pty.py $<TARGET_FILE:zuv> ${case})
endforeach()
