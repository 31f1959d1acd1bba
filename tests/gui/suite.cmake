# GUI tests that need more than one program at a time.
add_test(NAME gui/message_send
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/gui/message_send.py $<TARGET_FILE:zuv>)
add_test(NAME gui/message_socket
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/gui/message_socket.py $<TARGET_FILE:zuv>)
set_tests_properties(gui/message_socket PROPERTIES TIMEOUT 400)
add_test(NAME gui/refs_received
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/gui/refs.py $<TARGET_FILE:zuv>)
add_test(NAME gui/sound
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/gui/sound.py $<TARGET_FILE:zuv>)
add_test(NAME gui/columnbox_growth
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/gui/columnbox_growth.py $<TARGET_FILE:zuv>)
set_tests_properties(gui/sound gui/columnbox_growth PROPERTIES TIMEOUT 300)
add_test(NAME gui/idle
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/gui/idle.py $<TARGET_FILE:zuv>)
set_tests_properties(gui/idle PROPERTIES TIMEOUT 90)
