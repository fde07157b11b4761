# Engine build extras. Include it from the root CMakeLists.txt once the libraries exist:
#     include(src/engine/assets.cmake)
# (Included earlier, for example with -DCMAKE_PROJECT_INCLUDE=..., it defers itself to the end
# of the top directory.)
#
# 1. Copies the DejaVu Sans faces (and Sans Mono) and the Noto Sans CJK collections that draw what
#    DejaVu lacks (Han, kana, Hangul) into ${CMAKE_BINARY_DIR}/assets/fonts, the build's generated
#    assets (VANTREL_BUILD_ASSETS), where the engine's text looks first. Without the copy the
#    engine falls back to the system font folders.
# 2. Links zlib into the engine so screenshots are written by the engine's own fast PNG
#    encoder (deflate level 1) instead of SDL_image's (level 6 with adaptive filters).

if(NOT TARGET vantrel_engine)
  if(NOT VANTREL_ASSETS_DEFERRED)
    set(VANTREL_ASSETS_DEFERRED ON)
    # The file's path is expanded now: deferred arguments are otherwise read when the call runs.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL include [[${CMAKE_CURRENT_LIST_FILE}]])")
  endif()
  return()
endif()
if(TARGET vantrel_fonts)
  return()
endif()

set(_vantrel_font_out ${CMAKE_BINARY_DIR}/assets/fonts)
set(_vantrel_fonts "")
foreach(entry IN ITEMS
    "/usr/share/fonts/truetype/dejavu|DejaVuSans.ttf|fonts-dejavu-core"
    "/usr/share/fonts/truetype/dejavu|DejaVuSans-Bold.ttf|fonts-dejavu-core"
    "/usr/share/fonts/truetype/dejavu|DejaVuSansMono.ttf|fonts-dejavu-core"
    "/usr/share/fonts/opentype/noto|NotoSansCJK-Regular.ttc|fonts-noto-cjk"
    "/usr/share/fonts/opentype/noto|NotoSansCJK-Bold.ttc|fonts-noto-cjk")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 dir)
  list(GET entry 1 face)
  list(GET entry 2 package)
  if(EXISTS ${dir}/${face})
    add_custom_command(OUTPUT ${_vantrel_font_out}/${face}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_vantrel_font_out}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dir}/${face} ${_vantrel_font_out}/${face}
      DEPENDS ${dir}/${face}
      COMMENT "Copying the font ${face} into the build's assets")
    list(APPEND _vantrel_fonts ${_vantrel_font_out}/${face})
  else()
    message(WARNING "Font ${dir}/${face} is missing (package ${package})")
  endif()
endforeach()
add_custom_target(vantrel_fonts ALL DEPENDS ${_vantrel_fonts})
add_dependencies(vantrel_engine vantrel_fonts)

find_package(ZLIB QUIET)
if(ZLIB_FOUND AND TARGET vantrel_engine AND NOT VANTREL_ENGINE_ZLIB)
  get_target_property(_vantrel_engine_type vantrel_engine_render TYPE)
  if(NOT _vantrel_engine_type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(vantrel_engine_render PRIVATE ZLIB::ZLIB)
    target_compile_definitions(vantrel_engine_render PRIVATE VANTREL_HAVE_ZLIB=1)
    set(VANTREL_ENGINE_ZLIB ON)
  endif()
endif()
