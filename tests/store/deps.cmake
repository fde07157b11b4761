# Authentication (identity on top of the store) lives in the online library.
list(APPEND TEST_DEPS vantrel_online)
