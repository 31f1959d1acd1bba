# The manual: each example program with its documented output, the programs
# and outputs shown in the pages against those files, the reference against
# the scanner's keywords and the GUI catalog, and the links between pages.
set(ZUV_DOC_EXAMPLES ${CMAKE_SOURCE_DIR}/docs/examples)
file(GLOB DOC_EXAMPLES CONFIGURE_DEPENDS ${ZUV_DOC_EXAMPLES}/*.zuv)
foreach(example ${DOC_EXAMPLES})
  get_filename_component(name ${example} NAME_WE)
  # widgets_* examples are named in docs/widgets.md and tested in
  # tests/basic/gui/examples.
  if(name MATCHES "^widgets_")
    continue()
  endif()
  if(EXISTS ${ZUV_DOC_EXAMPLES}/${name}.expect)
    add_test(NAME docs/examples/${name}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/run_case.py $<TARGET_FILE:zuv> ${example})
  endif()
  if(EXISTS ${ZUV_DOC_EXAMPLES}/${name}.pty)
    add_test(NAME docs/examples/${name}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_pty_example.py $<TARGET_FILE:zuv> ${example})
  endif()
endforeach()
foreach(check examples keywords links)
  add_test(NAME docs/manual_${check}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_manual.py ${CMAKE_SOURCE_DIR} ${check})
endforeach()
# The HTML pages, when the build makes them.
if(TARGET docs)
  add_test(NAME docs/manual_html
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_manual.py ${CMAKE_SOURCE_DIR} html ${CMAKE_BINARY_DIR}/docs/html)
endif()
