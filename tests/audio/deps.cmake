list(APPEND TEST_DEPS vantrel_audio)
# The synthesised sounds, when the tools are part of this build.
if(TARGET vantrel_audio_assets)
  list(APPEND TEST_DEPS vantrel_audio_assets)
endif()
# Remote loading runs against the real server executable.
if(TARGET vantrel-server)
  cmake_language(DEFER CALL target_sources test_audio PRIVATE ${CMAKE_SOURCE_DIR}/tests/server/ServerProcess.cpp)
  cmake_language(DEFER CALL target_compile_definitions test_audio PRIVATE
    VANTREL_SERVER_EXE="$<TARGET_FILE:vantrel-server>" VANTREL_HAVE_SERVER=1)
  cmake_language(DEFER CALL add_dependencies test_audio vantrel-server)
endif()
