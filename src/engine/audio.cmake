# OGG Vorbis decoding for audio clips through libvorbisfile (its development files come with
# libsdl2-mixer-dev). Include this file after vantrel_engine_audio is defined; without it, clips
# decode from WAV only and an OGG file reads as a clip that does not decode.
pkg_check_modules(VORBISFILE IMPORTED_TARGET vorbisfile)
if(VORBISFILE_FOUND)
  target_link_libraries(vantrel_engine_audio PUBLIC PkgConfig::VORBISFILE)
  target_compile_definitions(vantrel_engine_audio PRIVATE VANTREL_HAVE_VORBISFILE=1)
endif()
