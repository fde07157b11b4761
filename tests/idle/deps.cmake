# The whole headless game, built as the app builds it.
list(APPEND TEST_DEPS vantrel_app_lib)
# The come-back test runs the game itself, twice under a shifted clock.
cmake_language(DEFER CALL target_compile_definitions test_idle PRIVATE VANTREL_GAME_EXE="$<TARGET_FILE:vantrel>")
cmake_language(DEFER CALL add_dependencies test_idle vantrel)
