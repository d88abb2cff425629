# Runs one fuzzer for a bounded time over its kept corpus and its seeds, prints its final coverage
# and fails when the fuzzer failed or its coverage stayed below the floor.
# cmake -DFUZZER=... -DSECONDS=... -DCORPUS=... -DSEEDS=... -DMIN_COVERAGE=... -DREPORT=... -P this
get_filename_component(name ${FUZZER} NAME)
file(MAKE_DIRECTORY ${CORPUS})  # what the runs find is kept here between them
set(inputs ${CORPUS})
if(IS_DIRECTORY ${SEEDS})
  list(APPEND inputs ${SEEDS})
endif()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -seed=1 -rss_limit_mb=2048 -print_final_stats=1
          ${inputs}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
string(REGEX MATCHALL "cov: [0-9]+ ft: [0-9]+" figures "${output}")
list(LENGTH figures count)
if(NOT result EQUAL 0 OR count EQUAL 0)
  message("${output}")
  file(WRITE ${REPORT} "${name}: FAILED (exit ${result})\n")
  message(FATAL_ERROR "${name} failed (exit ${result})")
endif()
list(GET figures -1 final)
string(REGEX REPLACE "cov: ([0-9]+) ft: ([0-9]+)" "\\1" edges "${final}")
string(REGEX REPLACE "cov: ([0-9]+) ft: ([0-9]+)" "\\2" features "${final}")
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${output}")
string(REGEX REPLACE "[^0-9]" "" runs "${runs}")
set(summary "${name}: cov ${edges} ft ${features} after ${runs} runs in ${SECONDS} s (floor ${MIN_COVERAGE} edges)")
file(WRITE ${REPORT} "${summary}\n")
message("${summary}")
if(edges LESS MIN_COVERAGE)
  message(FATAL_ERROR "${name}: coverage ${edges} is below its floor ${MIN_COVERAGE}: "
                      "is the code under test built with coverage instrumentation?")
endif()
