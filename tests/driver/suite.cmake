# Driver tests that need several runs of the interpreter each: options and
# exit statuses, binding, large and malformed input, debug diagnostics.
foreach(driver_test cli bind limits diag)
  add_test(NAME driver/${driver_test}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/driver/${driver_test}_test.py $<TARGET_FILE:zuv>)
endforeach()
