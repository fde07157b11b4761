list(APPEND TEST_DEPS vantrel_ads)
