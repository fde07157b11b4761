list(APPEND TEST_DEPS vantrel_art)
