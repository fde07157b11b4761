# The console sits on the main scene's canvas layers, which the app's scene set-up builds.
list(APPEND TEST_DEPS vantrel_app_lib)
