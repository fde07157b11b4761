# The PostgreSQL side of the server: each test binary starts a throwaway cluster (initdb and
# pg_ctl from the postgresql package). `ctest -L postgres` runs them.
list(APPEND TEST_DEPS vantrel_server_lib vantrel_server_pgcluster)
set(TEST_LABELS postgres)
# The server's own test clients and process runner.
cmake_language(DEFER CALL target_sources test_serverpg PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/server/ServerProcess.cpp ${CMAKE_SOURCE_DIR}/tests/server/WsTestClient.cpp)
cmake_language(DEFER CALL target_include_directories test_serverpg PRIVATE ${CMAKE_SOURCE_DIR}/tests/server)
cmake_language(DEFER CALL target_compile_definitions test_serverpg PRIVATE
  VANTREL_SERVER_EXE="$<TARGET_FILE:vantrel-server>"
  VANTREL_GAME_EXE="$<TARGET_FILE:vantrel>"
  VANTREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
cmake_language(DEFER CALL add_dependencies test_serverpg vantrel-server vantrel)
cmake_language(DEFER CALL target_link_libraries test_serverpg PRIVATE Boost::headers OpenSSL::SSL)
