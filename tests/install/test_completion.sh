#!/usr/bin/env bash
# The bash completion: valid bash, registered for zelmorin, and completing the commands, the
# options of each command, the values of list options and file names as a user types them.
#   tests/install/test_completion.sh PROGRAM COMPLETION_SCRIPT
set -euo pipefail
program="$1" script="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

bash -n "$script" || fail "bash -n refuses the script"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/files"
ln -s "$(realpath "$program")" "$work/bin/zelmorin"
touch "$work/files/lowpass.txt" "$work/files/lowpass.json" "$work/files/other.txt"
export PATH="$work/bin:$PATH"

# shellcheck disable=SC1090
source "$script"
[[ "$(complete -p zelmorin)" == "complete -F "* ]] || fail "not registered: $(complete -p zelmorin)"
function_name="$(complete -p zelmorin | awk '{ print $3 }')"

# What TAB offers after the words given, the last one being the word typed so far.
offered() {
  COMP_WORDS=(zelmorin "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function_name" zelmorin "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}
expect() {
  local want="$1"
  shift
  local got
  got="$(offered "$@")"
  [ "$got" = "$want" ] || fail "zelmorin $* <TAB>: offered «$got», expected «$want»"
}

expect analyse an
expect "--help --version analyse design explore simulate" ""
expect "bp bs hp lp" design --kind ""
expect "chebyshev" design --approx ch
expect "butterworth chebyshev zolotarev" explore --approx ""
expect "c csv json text" design --format ""
expect "csv json text" explore --format ""
expect "--approx" explore --ap
expect "" explore --gr       # explore draws a map, no graph
expect "" design --so        # design reads no cascade file
expect "" design --fs ""     # a number: nothing to offer
expect "--stop" design --pass 1000 --st
expect "$work/files/lowpass.json $work/files/lowpass.txt" analyse --sos "$work/files/low"
expect "$work/files/other.txt" design --output "$work/files/o"
expect "$work/files/lowpass.json $work/files/lowpass.txt" simulate --input "$work/files/low"
expect "csv json text" simulate --format ""

# Every option a command's help describes is offered for that command.
for command in design analyse explore simulate; do
  all="$(offered "$command" --)"
  while read -r option; do
    [[ " $all " == *" $option "* ]] || fail "zelmorin $command --<TAB> does not offer $option"
  done < <(zelmorin "$command" --help | sed -nE 's/^  (-[a-z], )?(--[a-z][a-z0-9-]*).*/\2/p')
done
echo "completion: ok"
