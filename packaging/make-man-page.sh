#!/usr/bin/env bash
# Writes the manual page zelmorin(1) from the program's own --help texts, so that the page
# and the program never disagree: the commands are those the program's usage names, each
# with its --help; the prose around them is the template's.
#   packaging/make-man-page.sh PROGRAM TEMPLATE VERSION OUTPUT
set -euo pipefail
program="$1" template="$2" version="$3" output="$4"

# Help text to roff: option and exit-code lists become tagged paragraphs, usage lines and
# examples stay as typed, the rest is running text. Every '-' is a minus, so that options
# copied from the page work.
to_roff() {
  awk '
    function escaped(text) {
      gsub(/\\/, "\\e", text)
      gsub(/-/, "\\-", text)
      return text
    }
    function line(text) {
      if (text ~ /^[.\x27]/) text = "\\&" text
      print text
    }
    function close_block() { if (block) { print ".fi"; print ".RE"; print ".PP" }; block = 0 }
    function start_block() { close_block(); print ".RS 4"; print ".nf"; block = 1 }
    # Usage and example lines, and the lines that continue them (deeper indented).
    /^Использование: / {
      sub(/^Использование: /, "")
      start_block(); line(escaped($0)); item = 0; next
    }
    /^  zelmorin / { start_block(); line(escaped(substr($0, 3))); item = 0; next }
    block && /^     / { sub(/^ +/, "       "); line(escaped($0)); next }
    { close_block() }
    # "  --kind   text", "  -h, --help  text", "  --pass, --stop text", "  129  text".
    match($0, /^  ((-[-a-zA-Z]+)(, -[-a-zA-Z]+)*|[0-9]+) +/) {
      term = substr($0, 3, RLENGTH - 2); sub(/ +$/, "", term)
      print ".TP"; line("\\fB" escaped(term) "\\fR")
      line(escaped(substr($0, RLENGTH + 1))); item = 1; next
    }
    item && /^     / { sub(/^ +/, ""); line(escaped($0)); next }
    /^$/ { print ".PP"; item = 0; next }
    {
      if (item) print ".PP"
      item = 0
      if ($0 ~ /:$/) line("\\fB" escaped($0) "\\fR") ; else line(escaped($0))
      if ($0 ~ /:$/) print ".br"
    }
    END { close_block() }
  '
}

help="$("$program" --help)"
# The program's usage: the lines before the first blank one; its prose, up to the exit codes.
usage="$(printf '%s\n' "$help" | sed -n '1,/^$/p' | sed '/^$/d')"
# One line per way to run it, each at the margin.
synopsis="$(printf '%s\n' "$usage" | grep -E '^(Использование: )? *zelmorin ' |
  sed -E 's/^(Использование: )? *//; s/\\/\\e/g; s/-/\\-/g; 1i .nf' | sed '$a .fi')"
description="$(printf '%s\n' "$usage" | grep -vE '^(Использование: )? *zelmorin ' | to_roff)"
exit_codes="$(printf '%s\n' "$help" | sed -n '/^$/,$p' | sed '1d' | to_roff)"
mapfile -t commands < <(printf '%s\n' "$usage" |
  sed -nE 's/^(Использование: )? *zelmorin ([a-z]+).*/\2/p')
sections=""
for command in "${commands[@]}"; do
  sections+=".SS \"zelmorin $command\""$'\n'
  sections+="$("$program" "$command" --help | to_roff)"$'\n'
done

# Through the environment: awk would read backslashes in -v values as escapes.
export version synopsis description exit_codes sections
awk '
  { gsub(/@VERSION@/, ENVIRON["version"]) }
  /^@SYNOPSIS@$/ { print ENVIRON["synopsis"]; next }
  /^@DESCRIPTION@$/ { print ENVIRON["description"]; next }
  /^@EXIT_CODES@$/ { print ENVIRON["exit_codes"]; next }
  /^@COMMANDS@$/ { printf "%s", ENVIRON["sections"]; next }
  { print }
' "$template" > "$output.tmp"
mv "$output.tmp" "$output"
