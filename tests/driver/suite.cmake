# Driver tests that need several runs of the interpreter each: options and
# exit statuses, binding, large and malformed input, debug diagnostics, the
# terminal library opened only by the screen, where libraries are looked for,
# output that cannot be written.
# The build tree's default library folder is the configured one.
foreach(driver_test cli bind limits diag screen_lib library_lookup output thread_remove scan_linear lookup_growth append_linear)
  add_test(NAME driver/${driver_test}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/driver/${driver_test}_test.py $<TARGET_FILE:zuv>)
  set_tests_properties(driver/${driver_test} PROPERTIES
    ENVIRONMENT "ZUV_DEFAULT_LIBRARY_FOLDER=${CMAKE_INSTALL_PREFIX}/${ZUV_LIBRARY_INSTALL_DIR}")
endforeach()
