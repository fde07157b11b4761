# The dashboard's figures are checked on a throwaway PostgreSQL cluster too.
list(APPEND TEST_DEPS vantrel_server_lib vantrel_server_pgcluster)
# The end-to-end tests start the real executable; the target exists once tests/ is processed.
cmake_language(DEFER CALL target_compile_definitions test_server PRIVATE
  VANTREL_SERVER_EXE="$<TARGET_FILE:vantrel-server>")
cmake_language(DEFER CALL add_dependencies test_server vantrel-server)
cmake_language(DEFER CALL target_link_libraries test_server PRIVATE Boost::headers OpenSSL::SSL)
