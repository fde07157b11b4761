list(APPEND TEST_DEPS vantrel_ads)
# The videos the tests plant are the build's small clip (support/TinyVideo.h).
if(TARGET vantrel_video_files)
  cmake_language(DEFER CALL target_compile_definitions test_ads PRIVATE
    VANTREL_TINY_VIDEO="${VANTREL_VIDEO_FIXTURES}/small_vp8.webm")
  cmake_language(DEFER CALL add_dependencies test_ads vantrel_video_files)
endif()
