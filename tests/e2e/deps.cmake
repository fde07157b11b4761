# The whole game against the real vantrel-server started as a child process (and, for the
# socket options of both ends, the server library in the test process).
list(APPEND TEST_DEPS vantrel_app_lib vantrel_server_lib SQLite::SQLite3)
cmake_language(DEFER CALL target_sources test_e2e PRIVATE ${CMAKE_SOURCE_DIR}/tests/server/ServerProcess.cpp)
cmake_language(DEFER CALL target_compile_definitions test_e2e PRIVATE
  VANTREL_SERVER_EXE="$<TARGET_FILE:vantrel-server>")
cmake_language(DEFER CALL add_dependencies test_e2e vantrel-server)
# The game process itself, against a scripted hostile WebSocket peer (HostilePeer.h).
cmake_language(DEFER CALL target_compile_definitions test_e2e PRIVATE VANTREL_GAME_EXE="$<TARGET_FILE:vantrel>")
cmake_language(DEFER CALL add_dependencies test_e2e vantrel)
