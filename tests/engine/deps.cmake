# The downloader built once more, pointed at a transfer module that does not exist, to check
# how a game without it behaves (the suite's own build finds the module).
vantrel_test(test_http_without_module
  SOURCES ${CMAKE_SOURCE_DIR}/src/engine/platform/HttpDownload.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/engine/without_http_module/HttpDownloadWithoutModuleTest.cpp
  DEPS vantrel_engine)
target_compile_definitions(test_http_without_module PRIVATE
  VANTREL_HTTP_TRANSFER_PATH="${CMAKE_CURRENT_BINARY_DIR}/absent/libvantrel_http_transfer_absent.so"
  VANTREL_HTTP_TRANSFER_FILE="libvantrel_http_transfer_absent.so")
