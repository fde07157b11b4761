# SDL's OpenGL renderer in a window on a private Xvfb display (skipped where Xvfb is not
# installed). Its own executable: the test leaves SDL's video up at its end (see the test), which
# later tests in the same process could not share.
find_package(X11)
list(APPEND TEST_DEPS vantrel_engine)
if(X11_FOUND)
  list(APPEND TEST_DEPS vantrel_testxserver)
  cmake_language(DEFER CALL target_compile_definitions test_gpu PRIVATE VANTREL_HAVE_X11=1)
endif()
