# The engine: one library per room of src/engine, each linking only the room below it, in the
# order written once here (the include_direction test reads it too). vantrel_engine, the
# director at the top (Engine.h/.cpp), links them all, so the game links just vantrel_engine.
set(VANTREL_ENGINE_LAYERS scene platform physics paint render text anim audio ui video
  CACHE INTERNAL "Rooms of src/engine from the bottom to the top")

set(_vantrel_engine_below nlohmann_json::nlohmann_json spdlog::spdlog fmt::fmt SDL2::SDL2 SDL2_ttf::SDL2_ttf
  SDL2_image::SDL2_image OpenSSL::Crypto Threads::Threads ${CMAKE_DL_LIBS})
foreach(room IN LISTS VANTREL_ENGINE_LAYERS)
  vantrel_library(vantrel_engine_${room} src/engine/${room} PUBLIC_DEPS ${_vantrel_engine_below})
  set(_vantrel_engine_below vantrel_engine_${room})
endforeach()
# Downloads (platform/HttpDownload) speak HTTP through libcurl.
target_link_libraries(vantrel_engine_platform PRIVATE CURL::libcurl)

add_library(vantrel_engine STATIC ${CMAKE_SOURCE_DIR}/src/engine/Engine.cpp)
target_include_directories(vantrel_engine PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(vantrel_engine PUBLIC ${_vantrel_engine_below})
target_compile_options(vantrel_engine PRIVATE ${VANTREL_WARNINGS})
