# Pellmar runs that need files of their own: a failing or missing mkisofs,
# a target that already exists, and a real image built from hostile names.
foreach(pellmar_test failed_run missing_mkisofs existing_target real_image)
  add_test(NAME pellmar/${pellmar_test}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/pellmar/runs_test.py $<TARGET_FILE:pellmar> ${pellmar_test})
endforeach()
