# The game executable played end to end as a player would: headless with scripted input, and
# in a real window on a private Xvfb display driven by xdotool.
find_package(X11 REQUIRED)
list(APPEND TEST_DEPS vantrel_core vantrel_gamedata vantrel_testxserver)
cmake_language(DEFER CALL target_compile_definitions test_play PRIVATE VANTREL_GAME_EXE="$<TARGET_FILE:vantrel>")
cmake_language(DEFER CALL add_dependencies test_play vantrel)
# The videos the tests plant are the build's small clip (support/TinyVideo.h).
if(TARGET vantrel_video_files)
  cmake_language(DEFER CALL target_compile_definitions test_play PRIVATE
    VANTREL_TINY_VIDEO="${VANTREL_VIDEO_FIXTURES}/small_vp8.webm")
  cmake_language(DEFER CALL add_dependencies test_play vantrel_video_files)
endif()
