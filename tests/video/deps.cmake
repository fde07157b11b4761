# The player's tests play the clips the build renders (tools/promoclip).
list(APPEND TEST_DEPS vantrel_engine)
if(TARGET vantrel_video_assets)
  list(APPEND TEST_DEPS vantrel_video_assets)
  cmake_language(DEFER CALL target_compile_definitions test_video PRIVATE
    VANTREL_VIDEO_DIR="${VANTREL_VIDEO_DIR}" VANTREL_VIDEO_FIXTURES="${VANTREL_VIDEO_FIXTURES}")
endif()
# Downloads run against the real server executable.
if(TARGET vantrel-server)
  cmake_language(DEFER CALL target_sources test_video PRIVATE ${CMAKE_SOURCE_DIR}/tests/server/ServerProcess.cpp)
  cmake_language(DEFER CALL target_compile_definitions test_video PRIVATE
    VANTREL_SERVER_EXE="$<TARGET_FILE:vantrel-server>" VANTREL_HAVE_SERVER=1)
  cmake_language(DEFER CALL add_dependencies test_video vantrel-server)
endif()
# The memory test builds its hostile body (a deflated picture) with zlib.
find_package(ZLIB QUIET)
if(ZLIB_FOUND)
  list(APPEND TEST_DEPS ZLIB::ZLIB)
endif()
