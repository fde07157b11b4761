# The rating panel is asked by the shop's closing: the shop, the main scene's canvases and the
# ad fakes come with the app's library.
list(APPEND TEST_DEPS vantrel_app_lib)
