# Video decoding for VideoPlayer through FFmpeg's libraries (Debian's libavformat-dev,
# libavcodec-dev, libswscale-dev, libavutil-dev). Their headers are included by
# video/codec/FfmpegVideo.cpp only, which is built as a module (vantrel_video_codec) that
# VideoDecoder loads on the first open(): a game that plays no video never maps FFmpeg.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)

# The room's glob takes every .cpp under video/; the codec is built on its own instead.
get_target_property(_video_sources vantrel_engine_video SOURCES)
list(FILTER _video_sources EXCLUDE REGEX "/video/codec/")
set_property(TARGET vantrel_engine_video PROPERTY SOURCES ${_video_sources})

# The codec's objects: the module below, and the fuzz targets, which link them in directly.
add_library(vantrel_video_codec_objects OBJECT ${CMAKE_SOURCE_DIR}/src/engine/video/codec/FfmpegVideo.cpp)
set_target_properties(vantrel_video_codec_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(vantrel_video_codec_objects PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vantrel_video_codec_objects PUBLIC PkgConfig::FFMPEG)
target_compile_options(vantrel_video_codec_objects PRIVATE ${VANTREL_WARNINGS})

add_library(vantrel_video_codec MODULE $<TARGET_OBJECTS:vantrel_video_codec_objects>)
target_link_libraries(vantrel_video_codec PRIVATE PkgConfig::FFMPEG)
set_target_properties(vantrel_video_codec PROPERTIES PREFIX "lib")

# VideoDecoder looks for the module where this build put it, then beside the executable.
target_compile_definitions(vantrel_engine_video PRIVATE
  VANTREL_VIDEO_CODEC_PATH="$<TARGET_FILE:vantrel_video_codec>"
  VANTREL_VIDEO_CODEC_FILE="$<TARGET_FILE_NAME:vantrel_video_codec>")
# Everything that links the video room (through vantrel_engine) needs the module built.
add_dependencies(vantrel_engine_video vantrel_video_codec)
