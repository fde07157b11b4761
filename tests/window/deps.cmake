# The window backend under SDL's dummy video driver, and the game in a real window under a
# private Xvfb display (skipped where Xvfb is not installed).
find_package(X11)
list(APPEND TEST_DEPS vantrel_engine vantrel_app_lib)
if(X11_FOUND)
  list(APPEND TEST_DEPS vantrel_testxserver)
  cmake_language(DEFER CALL target_compile_definitions test_window PRIVATE VANTREL_HAVE_X11=1)
endif()
cmake_language(DEFER CALL target_compile_definitions test_window PRIVATE VANTREL_EXE="$<TARGET_FILE:vantrel>")
cmake_language(DEFER CALL add_dependencies test_window vantrel)
