# Installing like a distribution: a fresh build configured for /usr,
# installed with DESTDIR into a scratch root and run from there with the
# build tree moved away; the .deb made by cpack. It checks the layout, not
# memory safety, so the sanitizer build leaves it out.
if(NOT ZUV_SANITIZE)
  add_test(NAME install/layout
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/install/install_test.py
      ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/install-test ${CMAKE_COMMAND} ${CMAKE_GENERATOR}
      ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER})
  set_tests_properties(install/layout PROPERTIES TIMEOUT 1500)
endif()

# The set-up script as an ordinary user without sudo.
add_test(NAME install/setup_without_root
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/install/setup_test.py ${CMAKE_SOURCE_DIR})
