# Driver tests that need several runs of the interpreter each: options and
# exit statuses, binding, large and malformed input, debug diagnostics, the
# terminal library opened only by the screen.
foreach(driver_test cli bind limits diag screen_lib lookup_growth)
  add_test(NAME driver/${driver_test}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/driver/${driver_test}_test.py $<TARGET_FILE:zuv>)
endforeach()
