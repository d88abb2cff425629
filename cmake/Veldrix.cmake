# Build helpers shared by every folder.

set(VELDRIX_SRC ${CMAKE_SOURCE_DIR}/src)
set(VELDRIX_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${VELDRIX_PACKAGE_DIR})

# Flags of the portable core: no exceptions, no RTTI; the same source builds for 16-bit DOS.
set(VELDRIX_CORE_FLAGS -fno-exceptions -fno-rtti)

# veldrix_core_library(name source...): a library of the portable core. Its sources are also
# compiled by the freestanding check, as for a real-mode DOS target.
function(veldrix_core_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${VELDRIX_SRC})
  target_compile_options(${name} PRIVATE ${VELDRIX_CORE_FLAGS})
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY VELDRIX_CORE_SOURCES ${path})
  endforeach()
endfunction()

# veldrix_program(target DOS_NAME entry LIBRARIES lib...): a program of the package, here built for
# the simulated PC (cmake/DosBuild.cmake defines the same call for the DOS build). `entry` is the program's entry function (void entry()); the executable is also
# copied into build/package under its DOS name (UTF-8 on the host), without its debug information:
# the PC's programs read the package's files in DOS-sized pieces (SETTLER reads each one several
# times), and the debug information makes a file of about 200 KiB six times as large, the PC's
# installations twice as slow. The executable in the build folder keeps it (same code, same
# addresses: `gdb`'s or `addr2line -e`'s file for a copy that runs in the PC).
if(CMAKE_OBJCOPY)
  set(VELDRIX_PACKAGE_COPY ${CMAKE_OBJCOPY} --strip-debug)
else()
  set(VELDRIX_PACKAGE_COPY ${CMAKE_COMMAND} -E copy)
endif()
function(veldrix_program target dos_name entry)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  set(main_source ${CMAKE_CURRENT_BINARY_DIR}/host_main/${target}.cpp)
  file(WRITE ${main_source}.in
    "// Generated: starts ${dos_name} on the simulated PC.\n"
    "#include \"platform/pc/backend/host_program.h\"\n"
    "void ${entry}();\n"
    "int main(int argc, char** argv) { return host_program_main(argc, argv, ${entry}); }\n")
  configure_file(${main_source}.in ${main_source} COPYONLY)
  add_executable(${target} ${main_source})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} veldrix_platform_pc)
  set_property(GLOBAL APPEND PROPERTY VELDRIX_PACKAGE_TARGETS ${target})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${VELDRIX_PACKAGE_COPY} $<TARGET_FILE:${target}> "${VELDRIX_PACKAGE_DIR}/${dos_name}"
    VERBATIM)
endfunction()

# veldrix_package_file(source DOS_NAME): a data file of the package (batch, manual).
function(veldrix_package_file source dos_name)
  get_filename_component(path ${source} ABSOLUTE)
  string(MAKE_C_IDENTIFIER "package_${dos_name}" target)
  add_custom_target(${target} ALL
    COMMAND ${CMAKE_COMMAND} -E copy ${path} "${VELDRIX_PACKAGE_DIR}/${dos_name}"
    DEPENDS ${path} VERBATIM)
  set_property(GLOBAL APPEND PROPERTY VELDRIX_PACKAGE_TARGETS ${target})
endfunction()

# veldrix_needs_package(target): builds the whole package (every program and file in
# build/package), the launcher and the PC's command interpreter before `target`, for tests and
# benchmarks that run the package in the simulated PC.
function(veldrix_needs_package target)
  get_property(package GLOBAL PROPERTY VELDRIX_PACKAGE_TARGETS)
  add_dependencies(${target} ${package} veldrix-pc veldrix_command)
endfunction()

# The freestanding check: every core source compiled as for a 16-bit real-mode target.
function(veldrix_finish_freestanding_check)
  find_program(VELDRIX_CLANGXX NAMES clang++ clang++-14)
  get_property(sources GLOBAL PROPERTY VELDRIX_CORE_SOURCES)
  if(NOT VELDRIX_CLANGXX OR NOT sources)
    return()
  endif()
  set(outputs)
  foreach(source ${sources})
    file(RELATIVE_PATH rel ${VELDRIX_SRC} ${source})
    string(REPLACE "/" "_" object ${rel})
    set(output ${CMAKE_BINARY_DIR}/freestanding/${object}.o)
    add_custom_command(OUTPUT ${output}
      COMMAND ${VELDRIX_CLANGXX} -std=c++17 -m16 -march=i386 -Os -ffreestanding -fno-exceptions
              -fno-rtti -nostdlib -nostdlibinc -fno-threadsafe-statics
              -fno-asynchronous-unwind-tables -mno-sse -mno-mmx -mno-80387
              -Wall -Wextra $<$<BOOL:${VELDRIX_WERROR}>:-Werror> -I${VELDRIX_SRC} -c ${source}
              -o ${output}
      DEPENDS ${source}
      IMPLICIT_DEPENDS CXX ${source}
      COMMENT "freestanding 16-bit: ${rel}" VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/freestanding)
  add_custom_target(freestanding_check DEPENDS ${outputs})
endfunction()

# veldrix_test(name SOURCES source... LIBRARIES lib... [LABELS label...] [TIMEOUT seconds]
#              [LONG_CASES gtest-filter LONG_SECONDS seconds]): a
# GoogleTest program. Each of its cases is a ctest test of its own, named "name.Suite.Case" (so
# `ctest -R name` still picks the whole program), so that `ctest -j` runs the cases of one long
# program side by side. The cases are listed when ctest runs (the build does not run them).
# LONG_CASES names the program's long cases (the power-loss sweeps, "Suite.*:Other.Case") and
# LONG_SECONDS about what they take: ctest starts the longest first (their COST) where it has no
# times of an earlier run, so that on a fresh build with few cores no sweep runs on alone at the
# end while the other cores wait.
#
# The tests' machine folders (TMPDIR) go to VELDRIX_TEST_TMPDIR, a folder in memory where there is
# one with room (/dev/shm with 2 GiB free at configure time): the power-loss sweeps make, fsync and
# delete thousands of files, which on a disk costs them three to four times as long, and more on a
# machine whose disk other work keeps busy. Tests labelled `large` keep the system's folder.
find_package(GTest QUIET)
include(GoogleTest)
set(veldrix_memory_tmpdir "")
if(IS_DIRECTORY /dev/shm)
  execute_process(COMMAND df --output=avail -k /dev/shm OUTPUT_VARIABLE shm_free ERROR_QUIET)
  string(REGEX MATCH "[0-9]+" shm_free "${shm_free}")
  if(shm_free AND shm_free GREATER 2097152)
    set(veldrix_memory_tmpdir /dev/shm)
  endif()
endif()
set(VELDRIX_TEST_TMPDIR "${veldrix_memory_tmpdir}" CACHE PATH
    "Where the tests make their machine folders (empty: the system's temporary folder)")
function(veldrix_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;LONG_CASES;LONG_SECONDS" "SOURCES;LIBRARIES;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${VELDRIX_SRC} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main)
  set(properties)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(VELDRIX_TEST_TMPDIR AND NOT "large" IN_LIST ARG_LABELS)
    list(APPEND properties ENVIRONMENT "TMPDIR=${VELDRIX_TEST_TMPDIR}")
  endif()
  if(ARG_TIMEOUT)
    list(APPEND properties TIMEOUT ${ARG_TIMEOUT})
  endif()
  set(discovery TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
  if(ARG_LONG_CASES)
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "-${ARG_LONG_CASES}"
      PROPERTIES ${properties})
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "${ARG_LONG_CASES}"
      PROPERTIES ${properties} COST ${ARG_LONG_SECONDS})
  else()
    gtest_discover_tests(${name} ${discovery} PROPERTIES ${properties})
  endif()
endfunction()

# veldrix_fuzzer(name SOURCES source... LIBRARIES lib... MIN_COVERAGE edges [SECONDS n]): a
# libFuzzer target, built in the sanitizer build and run by ctest for a short, bounded time (label
# "fuzz"). Every library it links, directly or through others, is built with coverage
# instrumentation, so that libFuzzer sees the code under test. The inputs in `corpus/` beside the
# target's CMakeLists.txt seed each run. The run prints its final coverage (edges "cov" and
# features "ft") and fails below MIN_COVERAGE edges, a floor that a harness without instrumented
# libraries cannot reach. A new target is one line in a folder of its own under fuzz/, named in
# the list of fuzz/CMakeLists.txt.
set(VELDRIX_FUZZ_SECONDS 15 CACHE STRING "How long ctest runs each fuzzer")
set(VELDRIX_FUZZ_RUN ${CMAKE_CURRENT_LIST_DIR}/run_fuzzer.cmake)
set(VELDRIX_FUZZ_REPORTS ${CMAKE_BINARY_DIR}/fuzz-coverage)

# Adds coverage instrumentation to `target` and every library target it links.
function(veldrix_instrument_for_fuzzing target)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(imported ${target} IMPORTED)
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(imported OR aliased)
    return()
  endif()
  get_property(done GLOBAL PROPERTY VELDRIX_FUZZ_INSTRUMENTED)
  if(${target} IN_LIST done)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY VELDRIX_FUZZ_INSTRUMENTED ${target})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  set(linked)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libraries ${target} ${property})
    if(libraries)
      list(APPEND linked ${libraries})
    endif()
  endforeach()
  foreach(library ${linked})
    # A static library's private dependencies are listed as $<LINK_ONLY:name>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
    veldrix_instrument_for_fuzzing(${library})
  endforeach()
endfunction()

function(veldrix_fuzzer name)
  cmake_parse_arguments(ARG "" "SECONDS;MIN_COVERAGE" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT VELDRIX_FUZZ OR NOT VELDRIX_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  if(NOT DEFINED ARG_MIN_COVERAGE)
    message(FATAL_ERROR "veldrix_fuzzer(${name}): MIN_COVERAGE (edges) is needed")
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS ${VELDRIX_FUZZ_SECONDS})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${VELDRIX_SRC} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  foreach(library ${ARG_LIBRARIES})
    veldrix_instrument_for_fuzzing(${library})
  endforeach()
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)  # what the runs found, kept between them
  file(MAKE_DIRECTORY ${corpus} ${VELDRIX_FUZZ_REPORTS})
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}> -DSECONDS=${ARG_SECONDS}
            -DCORPUS=${corpus} -DSEEDS=${seeds} -DMIN_COVERAGE=${ARG_MIN_COVERAGE}
            -DREPORT=${VELDRIX_FUZZ_REPORTS}/${name}.txt -P ${VELDRIX_FUZZ_RUN})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

# veldrix_add_areas(): adds every folder below the current one that has a CMakeLists.txt (the
# outermost one of each branch), so that a new area of tests, fuzzers or benchmarks needs no edit.
function(veldrix_add_areas)
  file(GLOB_RECURSE area_lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT area_lists)
  set(added_areas)
  foreach(list_file ${area_lists})
    get_filename_component(area ${list_file} DIRECTORY)
    set(covered FALSE)
    foreach(parent ${added_areas})
      string(FIND "${area}/" "${parent}/" at)
      if(at EQUAL 0)
        set(covered TRUE)
      endif()
    endforeach()
    if(NOT covered)
      add_subdirectory(${area})
      list(APPEND added_areas ${area})
    endif()
  endforeach()
endfunction()
