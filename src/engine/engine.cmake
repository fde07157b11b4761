# The engine: one library per room of src/engine, each linking only the room below it, in the
# order written once here (the include_direction test reads it too). vantrel_engine, the
# director at the top (Engine.h/.cpp), links them all, so the game links just vantrel_engine.
set(VANTREL_ENGINE_LAYERS base platform scene physics paint render text anim audio ui video
  CACHE INTERNAL "Rooms of src/engine from the bottom to the top")

# Each room links the rooms it includes, no more (the link_direction test holds it to that);
# the libraries from outside come in with the bottom room.
set(_vantrel_engine_outside nlohmann_json::nlohmann_json spdlog::spdlog fmt::fmt SDL2::SDL2 SDL2_ttf::SDL2_ttf
  SDL2_image::SDL2_image OpenSSL::Crypto Threads::Threads ${CMAKE_DL_LIBS})
set(_vantrel_room_deps_base ${_vantrel_engine_outside})
set(_vantrel_room_deps_platform base)
set(_vantrel_room_deps_scene base platform)
set(_vantrel_room_deps_physics scene)
set(_vantrel_room_deps_paint platform scene)
set(_vantrel_room_deps_render base platform scene physics paint)
set(_vantrel_room_deps_text scene paint render)
set(_vantrel_room_deps_anim base platform scene render)
set(_vantrel_room_deps_audio base platform scene)
set(_vantrel_room_deps_ui base platform scene paint render text anim)
set(_vantrel_room_deps_video base platform scene paint render ui)
set(_vantrel_engine_below "")
foreach(room IN LISTS VANTREL_ENGINE_LAYERS)
  if(room STREQUAL "base")
    set(_deps ${_vantrel_room_deps_base})
  else()
    list(TRANSFORM _vantrel_room_deps_${room} PREPEND vantrel_engine_ OUTPUT_VARIABLE _deps)
  endif()
  vantrel_library(vantrel_engine_${room} src/engine/${room} PUBLIC_DEPS ${_deps})
  list(APPEND _vantrel_engine_below vantrel_engine_${room})
endforeach()
# Downloads (platform/HttpDownload) speak HTTP through libcurl, which pulls in some twenty
# shared libraries. Its code (platform/http/) is built as a module, vantrel_http_transfer, that
# HttpDownload loads on the first fetch(): a game that downloads nothing never maps libcurl.
get_target_property(_platform_sources vantrel_engine_platform SOURCES)
list(FILTER _platform_sources EXCLUDE REGEX "/platform/http/")
set_property(TARGET vantrel_engine_platform PROPERTY SOURCES ${_platform_sources})

add_library(vantrel_http_transfer MODULE ${CMAKE_SOURCE_DIR}/src/engine/platform/http/CurlTransfer.cpp)
target_include_directories(vantrel_http_transfer PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vantrel_http_transfer PRIVATE CURL::libcurl)
target_compile_options(vantrel_http_transfer PRIVATE ${VANTREL_WARNINGS})
set_target_properties(vantrel_http_transfer PROPERTIES PREFIX "lib" CXX_VISIBILITY_PRESET hidden)

# HttpDownload looks for the module where this build put it, then beside the executable.
target_compile_definitions(vantrel_engine_platform PRIVATE
  VANTREL_HTTP_TRANSFER_PATH="$<TARGET_FILE:vantrel_http_transfer>"
  VANTREL_HTTP_TRANSFER_FILE="$<TARGET_FILE_NAME:vantrel_http_transfer>")
# Everything that links the platform room (through vantrel_engine) needs the module built.
add_dependencies(vantrel_engine_platform vantrel_http_transfer)

add_library(vantrel_engine STATIC ${CMAKE_SOURCE_DIR}/src/engine/Engine.cpp)
target_include_directories(vantrel_engine PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(vantrel_engine PUBLIC ${_vantrel_engine_below})
target_compile_options(vantrel_engine PRIVATE ${VANTREL_WARNINGS})
