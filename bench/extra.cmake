# floor_render: the bare SDL2 + SDL_ttf program that bench_render's cold-start benchmark
# measures the headless gallery against; bench_render gets the paths of both executables.
add_executable(floor_render ${CMAKE_CURRENT_SOURCE_DIR}/floor_render.cpp)
target_link_libraries(floor_render PRIVATE SDL2::SDL2 SDL2_ttf::SDL2_ttf SDL2_image::SDL2_image)
target_compile_options(floor_render PRIVATE ${VANTREL_WARNINGS})
if(TARGET bench_render)
  add_dependencies(bench_render floor_render)
  target_compile_definitions(bench_render PRIVATE FLOOR_RENDER_EXE="$<TARGET_FILE:floor_render>")
  if(TARGET vantrel)
    add_dependencies(bench_render vantrel)
    target_compile_definitions(bench_render PRIVATE VANTREL_EXE="$<TARGET_FILE:vantrel>")
  endif()
endif()
# bench_game_audio downloads from a real vantrel-server on loopback.
if(TARGET bench_game_audio AND TARGET vantrel-server)
  add_dependencies(bench_game_audio vantrel-server)
  target_compile_definitions(bench_game_audio PRIVATE VANTREL_SERVER_EXE="$<TARGET_FILE:vantrel-server>")
endif()
# The windowed whole-process scenarios (window_bench.sh): the bare SDL2 floor window and the
# runner that measures a game command line against it.
add_executable(floor_window ${CMAKE_CURRENT_SOURCE_DIR}/floor_window.cpp)
target_link_libraries(floor_window PRIVATE SDL2::SDL2)
target_compile_options(floor_window PRIVATE ${VANTREL_WARNINGS})
add_executable(window_scenario ${CMAKE_CURRENT_SOURCE_DIR}/window_scenario.cpp)
target_compile_options(window_scenario PRIVATE ${VANTREL_WARNINGS})
# bench_video plays the promotion clip the build renders, and measures libavcodec alone as its floor.
if(TARGET bench_video)
  pkg_check_modules(BENCH_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
  target_link_libraries(bench_video PRIVATE PkgConfig::BENCH_FFMPEG)
  if(TARGET vantrel_video_assets)
    target_link_libraries(bench_video PRIVATE vantrel_video_assets)
    target_compile_definitions(bench_video PRIVATE VANTREL_VIDEO_DIR="${VANTREL_VIDEO_DIR}")
  endif()
endif()
# bench_crosspromo plays the same clip in the settings card's cross-promotion panel.
if(TARGET bench_crosspromo AND TARGET vantrel_video_assets)
  target_link_libraries(bench_crosspromo PRIVATE vantrel_video_assets)
  target_compile_definitions(bench_crosspromo PRIVATE VANTREL_VIDEO_DIR="${VANTREL_VIDEO_DIR}")
endif()
