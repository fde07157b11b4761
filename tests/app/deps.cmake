# The test hooks of the game process (scene dump, input script) live in the app library.
list(APPEND TEST_DEPS vantrel_app_lib)
