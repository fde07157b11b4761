# The whole headless game, built as the app builds it.
list(APPEND TEST_DEPS vantrel_app_lib)
