# Programs that run inside DOS for the DOSBox and FreeDOS tests, not part of the package: the
# key feeder, the memory filler, the screen saver and the backend and timing checks. Each ends up
# as a .COM in test_tools/ of the DOS build.
add_executable(key_feeder ${VELDRIX_ROOT}/tests/dos/programs/key_feeder.S)
set_target_properties(key_feeder PROPERTIES SUFFIX ".elf" LINKER_LANGUAGE CXX)
add_executable(memory_filler ${VELDRIX_ROOT}/tests/dos/programs/memory_filler.S)
set_target_properties(memory_filler PROPERTIES SUFFIX ".elf" LINKER_LANGUAGE CXX)
# veldrix_dos_test_tool(target source entry): a C++ test tool on the DOS backend, as a .COM.
function(veldrix_dos_test_tool target source entry)
  set(entry_source ${CMAKE_BINARY_DIR}/dos_entry/${target}.cpp)
  file(WRITE ${entry_source}.in
    "void ${entry}();\nextern \"C\" void dos_program_entry() { ${entry}(); }\n")
  configure_file(${entry_source}.in ${entry_source} COPYONLY)
  add_executable(${target} ${source} ${entry_source} $<TARGET_OBJECTS:veldrix_dos_runtime>)
  target_link_libraries(${target} PRIVATE veldrix_platform_dos veldrix_common)
  set_target_properties(${target} PROPERTIES SUFFIX ".elf")
endfunction()
veldrix_dos_test_tool(screen_saver ${VELDRIX_ROOT}/tests/dos/programs/screen_saver.cpp screen_saver_main)
veldrix_dos_test_tool(backend_check ${VELDRIX_ROOT}/tests/dos/programs/backend_check.cpp backend_check_main)
veldrix_dos_test_tool(timing_check ${VELDRIX_ROOT}/tests/dos/programs/timing_check.cpp timing_check_main)
foreach(tool key_feeder memory_filler screen_saver backend_check timing_check)
  add_custom_command(TARGET ${tool} POST_BUILD
    COMMAND ${VELDRIX_OBJCOPY} -O binary $<TARGET_FILE:${tool}> ${CMAKE_BINARY_DIR}/test_tools/${tool}.com
    VERBATIM)
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test_tools)
add_dependencies(dos_package key_feeder memory_filler screen_saver backend_check timing_check)
