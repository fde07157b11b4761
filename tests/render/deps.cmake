list(APPEND TEST_DEPS vantrel_engine vantrel_app_lib)
