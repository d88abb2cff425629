# Build helpers of the real-mode DOS build (src/platform/dos/project): the same helper names as
# the host build, so that every folder's CMakeLists.txt builds its programs for DOS unchanged.
# Each program is an image of two 64 KiB segments (dos.ld: the code at 100h in the segment of the
# PSP, the data, .bss and stack in a segment after it); a name ending in .EXE is wrapped into an MZ
# file without relocations.

set(VELDRIX_SRC ${VELDRIX_ROOT}/src)
set(VELDRIX_DOS_STAGE ${CMAKE_BINARY_DIR}/stage)  # built files under ASCII names
set(VELDRIX_PACKAGE_DIR ${VELDRIX_DOS_STAGE})     # where the manual's rule writes VELDRIX.DOC
file(MAKE_DIRECTORY ${VELDRIX_DOS_STAGE})
set(VELDRIX_CORE_FLAGS -fno-exceptions -fno-rtti)

function(veldrix_core_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${VELDRIX_SRC})
endfunction()

# Records one file of the package: its DOS name (UTF-8 here, CP437 in the package) and where the
# build leaves it.
function(veldrix_dos_package_entry dos_name path)
  set_property(GLOBAL APPEND PROPERTY VELDRIX_DOS_PACKAGE "${dos_name}=${path}")
endfunction()

# veldrix_program(target DOS_NAME entry LIBRARIES lib...): a program of the package as a real-mode
# image (the host build defines the same call for the simulated PC).
function(veldrix_program target dos_name entry)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  set(entry_source ${CMAKE_CURRENT_BINARY_DIR}/dos_entry/${target}.cpp)
  file(WRITE ${entry_source}.in
    "// Generated: the entry of ${dos_name} for DOS.\n"
    "void ${entry}();\n"
    "extern \"C\" void dos_program_entry() { ${entry}(); }\n")
  configure_file(${entry_source}.in ${entry_source} COPYONLY)
  add_executable(${target} ${entry_source} $<TARGET_OBJECTS:veldrix_dos_runtime>)
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} veldrix_platform_dos)
  set_target_properties(${target} PROPERTIES SUFFIX ".elf" LINK_DEPENDS ${VELDRIX_DOS_LINKER_SCRIPT})
  set(image ${VELDRIX_DOS_STAGE}/${target}.bin)
  # The package runs on a 386: a program with a later processor's instruction fails the build (the
  # check reads the linked program, whose code the link-time optimisation generated).
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${VELDRIX_PYTHON3} ${VELDRIX_DOS_DIR}/build_tools/check_386.py ${VELDRIX_OBJDUMP}
            $<TARGET_FILE:${target}>
    VERBATIM)
  if(dos_name MATCHES "\\.EXE$")
    set(output ${VELDRIX_DOS_STAGE}/${target}.exe)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${VELDRIX_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${image}
      COMMAND ${VELDRIX_MZ_WRAP} ${image} ${output}
      VERBATIM)
    add_dependencies(${target} veldrix_mz_wrap)
  else()
    set(output ${image})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${VELDRIX_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${image}
      VERBATIM)
  endif()
  veldrix_dos_package_entry("${dos_name}" ${output})
  set_property(GLOBAL APPEND PROPERTY VELDRIX_DOS_TARGETS ${target})
endfunction()

function(veldrix_package_file source dos_name)
  get_filename_component(path ${source} ABSOLUTE)
  veldrix_dos_package_entry("${dos_name}" ${path})
endfunction()

# No tests, fuzzers or host programs in this build.
function(veldrix_test)
endfunction()
function(veldrix_fuzzer)
endfunction()
