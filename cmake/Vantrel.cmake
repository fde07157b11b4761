# Shared build settings and the helper that makes one library per source directory.

set(VANTREL_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
# GCC 12 at -O2 reports std::string copies inlined from the standard headers as overlapping
# (-Wrestrict, GCC bug 105329) and engaged std::optional values as maybe uninitialized; both
# come from the optimiser, not from our code, so optimised GCC builds leave them out.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VANTREL_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict -Wno-maybe-uninitialized>)
endif()

if(VANTREL_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(VANTREL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# A fuzz build instruments the game's libraries with the sanitizers (fuzz/CMakeLists.txt), so
# every program linking them (the game, the tools) needs the sanitizer runtimes too.
if(VANTREL_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_link_options(-fsanitize=address,undefined)
endif()

# Each fuzz target writes its link map, and a check after the link fails the build when any
# object of this build folder linked into it has code without coverage counters or sanitizer
# checks (a library added without the flags above).
function(vantrel_check_fuzz_instrumentation target)
  target_link_options(${target} PRIVATE -Wl,-Map=$<TARGET_FILE:${target}>.map)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND bash ${CMAKE_SOURCE_DIR}/fuzz/check-instrumentation.sh $<TARGET_FILE:${target}>.map ${CMAKE_NM}
            ${CMAKE_BINARY_DIR}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    VERBATIM)
endfunction()


# The release build gives every function and datum its own section and lets the linker drop
# what nothing reaches: a smaller game binary, and fewer of its pages resident while it runs.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
endif()

# vantrel_library(<target> <dir> PUBLIC_DEPS ...): every .cpp under <dir> (not recursive
# into tests) becomes one static library; an empty directory gives an interface target, so
# a subsystem whose work has not started yet links as nothing.
function(vantrel_library target dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_options(${target} PRIVATE ${VANTREL_WARNINGS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC_DEPS})
  endif()
endfunction()

# vantrel_test(<name> SOURCES ... DEPS ...): one GoogleTest executable whose cases CTest runs
# one per process, so class-wide state cannot leak between them.
function(vantrel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock vantrel_testsupport)
  target_compile_options(${name} PRIVATE ${VANTREL_WARNINGS})
  if(ARG_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS "${ARG_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endif()
endfunction()
