# Video decoding for VideoPlayer through FFmpeg's libraries (Debian's libavformat-dev,
# libavcodec-dev, libswscale-dev, libavutil-dev). Their headers are included by
# video/VideoDecoder.cpp only.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
target_link_libraries(vantrel_engine_video PRIVATE PkgConfig::FFMPEG)
