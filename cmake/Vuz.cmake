# Shared build rules: every src/ folder is one static library made of the
# sources found in it, and every tests/ folder turns each tst_*.cpp into one
# CTest case. Globbing keeps the folders independent of each other.

set(VUZ_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(VUZ_WERROR)
  list(APPEND VUZ_WARNINGS -Werror)
endif()

# Every test program carries the debug information of all the libraries it
# links and relocations for all of it; compressed and packed, a test tree
# takes far less disk.
if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_link_options(-Wl,--compress-debug-sections=zlib -Wl,-z,pack-relative-relocs)
endif()

# A tree with the fuzz programs instruments its libraries for coverage
# (src/CMakeLists.txt); only the fuzz programs themselves link libFuzzer's
# driver (fuzz/CMakeLists.txt). They run under the sanitizers as the tests do.
if(VUZ_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VUZ_FUZZ needs clang (the asan preset selects it)")
endif()
if(VUZ_SANITIZE OR VUZ_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# vuz_precompile(<target> <Qt modules>...)
# With VUZ_PCH, the target's files see the Qt modules' headers precompiled.
function(vuz_precompile target)
  if(NOT VUZ_PCH)
    return()
  endif()
  set(headers "")
  foreach(module ${ARGN})
    list(APPEND headers <Qt${module}/Qt${module}>)
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# vuz_library(<target> [EXCLUDE <regex>] [DEPS <targets>...] [QT <modules>...])
# EXCLUDE leaves out the folder's files whose path matches (a program's main).
# QT names the Qt modules whose headers the files see precompiled (VUZ_PCH);
# by default those the platform links.
function(vuz_library name)
  cmake_parse_arguments(A "" "EXCLUDE" "DEPS;QT" ${ARGN})
  if(NOT A_QT)
    set(A_QT Core Gui Widgets Network)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${A_EXCLUDE}")
  endif()
  if(VUZ_SHARED_LIBS)
    add_library(${name} SHARED ${srcs} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  else()
    add_library(${name} STATIC ${srcs} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VUZ_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  vuz_precompile(${name} ${A_QT})
  # A file added to the folder must re-run moc, but the moc step only tracks the
  # headers it saw last time: when the globbed list changes, drop its stamp.
  set(listing_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  set(previous "")
  if(EXISTS ${listing_file})
    file(READ ${listing_file} previous)
  endif()
  if(NOT previous STREQUAL "${srcs}")
    file(WRITE ${listing_file} "${srcs}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
endfunction()

# vuz_tests(DEPS <targets>... [TIMEOUT <s>] [LABELS <labels>...])
# One executable and one test per tst_<name>.cpp in the calling folder.
function(vuz_tests)
  cmake_parse_arguments(A "" "TIMEOUT" "DEPS;LABELS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/helper_*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(first "")
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    string(REPLACE "tst_" "" base ${base})
    set(target ${folder}_${base})
    add_executable(${target} ${src} ${helpers})
    target_compile_options(${target} PRIVATE ${VUZ_WARNINGS})
    target_link_libraries(${target} PRIVATE ${A_DEPS} vuz_testsupport Qt6::Test)
    # A folder's programs are built alike: they share its first one's
    # precompiled headers.
    if(VUZ_PCH AND first)
      target_precompile_headers(${target} REUSE_FROM ${first})
    elseif(VUZ_PCH)
      vuz_precompile(${target} Core Gui Widgets Network Test)
      set(first ${target})
    endif()
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      TIMEOUT ${A_TIMEOUT}
      LABELS "${folder};${A_LABELS}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VUZ_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
  endforeach()
endfunction()
