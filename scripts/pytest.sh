#!/usr/bin/env bash
# pytest.sh FOLDER JOBS [NAME...] [-- PYTEST-ARGUMENTS...]: runs the Python tests of FOLDER
# (tests/dos, tests/freedos, tests/release) with pytest (pytest.ini), JOBS tests side by side in
# pytest-xdist's workers (0: in this process), and prints each test's outcome and, at the end,
# the times of the longer ones. A NAME selects tests as the old runners took them: a module
# (break_test), a function (test_break_storm_from_start_up_and_after_enter), a module's function
# (break_test.test_break_at_once_after_enter) or one case of its table
# (break_test.test_break_at_once_after_enter[Ctrl-C]); another word selects the tests whose
# names hold it (pytest's -k). What follows -- goes to pytest as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$1 jobs=$2
shift 2
command -v pytest >/dev/null || { echo "pytest.sh: pytest is missing (scripts/setup.sh)"; exit 1; }
selected=() words=() extra=()
while [ $# -gt 0 ]; do
  name=$1
  shift
  if [ "$name" = -- ]; then
    extra=("$@")
    break
  elif [[ $name == *.* ]]; then
    selected+=("$folder/${name%%.*}.py::${name#*.}")
  elif [ -f "$folder/$name.py" ]; then
    selected+=("$folder/$name.py")
  else
    mapfile -t modules < <(grep -l "^def $name(" "$folder"/*_test.py || true)
    if [ ${#modules[@]} -gt 0 ]; then
      for module in "${modules[@]}"; do selected+=("$module::$name"); done
    else
      words+=("$name")
    fi
  fi
done
[ ${#selected[@]} -gt 0 ] || selected=("$folder")
if [ ${#words[@]} -gt 0 ]; then
  expression=${words[*]}
  selected+=(-k "${expression// / or }")
fi
workers=()
[ "$jobs" -gt 0 ] && workers=(-n "$jobs")
exec pytest -v --durations=0 --durations-min=1 "${workers[@]}" "${selected[@]}" "${extra[@]}"
