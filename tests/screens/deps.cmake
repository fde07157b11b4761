# The main scene's cameras and root canvas come from the app's scene set-up; the scene dump
# finds the screen's parts where a player sees them.
list(APPEND TEST_DEPS vantrel_app_lib)
# The videos the tests plant are the build's small clip (support/TinyVideo.h).
if(TARGET vantrel_video_files)
  cmake_language(DEFER CALL target_compile_definitions test_screens PRIVATE
    VANTREL_TINY_VIDEO="${VANTREL_VIDEO_FIXTURES}/small_vp8.webm")
  cmake_language(DEFER CALL add_dependencies test_screens vantrel_video_files)
endif()
