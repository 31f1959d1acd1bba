# The GUI under a real X server: each test starts its own Xvfb (and, where
# named, a window manager), drives real programs with xdotool and reads the
# events they print and the pixels on the screen.
set(X11_DIR ${CMAKE_CURRENT_LIST_DIR})
function(x11_test name script program)
  add_test(NAME x11/${name}
    COMMAND ${Python3_EXECUTABLE} ${X11_DIR}/${script}.py ${program} ${ARGN})
  set_tests_properties(x11/${name} PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77
    ENVIRONMENT "ZUV_X11_ARTIFACTS=${CMAKE_CURRENT_BINARY_DIR}")
endfunction()
foreach(case focus return_event dialogs list_thumb short_click window_order)
  x11_test(${case} ${case} $<TARGET_FILE:zuv>)
endforeach()
x11_test(dialogs_openbox dialogs $<TARGET_FILE:zuv> openbox)
x11_test(window_order_openbox window_order $<TARGET_FILE:zuv> openbox)
x11_test(pellmar_text pellmar_text $<TARGET_FILE:pellmar>)
x11_test(pellmar_keys pellmar_keys $<TARGET_FILE:pellmar>)
