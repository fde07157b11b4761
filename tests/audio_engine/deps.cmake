list(APPEND TEST_DEPS vantrel_engine)
# The synthesised sounds, when the tools are part of this build.
if(TARGET vantrel_audio_assets)
  list(APPEND TEST_DEPS vantrel_audio_assets)
endif()
