#!/usr/bin/env bash
# The manual page renders without a warning, has the sections a reader looks for, a section
# per command, and names exactly the options that the program's --help texts name.
#   tests/install/test_man_page.sh PROGRAM MAN_PAGE
set -euo pipefail
program="$1" page="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

warnings="$(groff -k -man -Tutf8 -ww -z "$page" 2>&1)"
[ -z "$warnings" ] || fail "groff warns: $warnings"
text="$(groff -k -man -Tutf8 -P-cbou "$page")"

for section in ИМЯ ОБЗОР ОПИСАНИЕ КОМАНДЫ "КОДЫ ЗАВЕРШЕНИЯ" ФАЙЛЫ; do
  grep -qx "$section" <<<"$text" || fail "no section $section"
done

# The options in a text: -x and --word, where a word starts.
options_in() { grep -oE -- '(^|[^[:alnum:]_-])--?[a-z][a-z0-9-]*' | sed 's/^[^-]*//' | sort -u; }

help="$("$program" --help)"
mapfile -t commands < <(sed -n '1,/^$/p' <<<"$help" | sed -nE 's/^(.*: )? *zelmorin ([a-z]+).*/\2/p')
[ "${#commands[@]}" -ge 3 ] || fail "the usage names too few commands: ${commands[*]}"
helps="$help"
for command in "${commands[@]}"; do
  grep -qE "^   zelmorin $command\$" <<<"$text" || fail "no section for zelmorin $command"
  helps+=$'\n'"$("$program" "$command" --help)"
done
in_help="$(options_in <<<"$helps")"
in_page="$(options_in <<<"$text")"
[ "$in_help" = "$in_page" ] ||
  fail "options of --help (<) and of the page (>) differ:
$(diff <(echo "$in_help") <(echo "$in_page") || true)"

# Every option a command's help describes on a line of its own is an entry of that command's
# section of the page.
section_of() {
  awk -v title="   zelmorin $1" '$0 == title { inside = 1; next }
    inside && (/^   zelmorin / || /^[^ ]/) { exit } inside' <<<"$text"
}
for command in "${commands[@]}"; do
  section="$(section_of "$command")"
  while read -r entry; do
    grep -qE -- "^       $entry( |,|\$)" <<<"$section" ||
      fail "zelmorin $command: the option $entry has no entry in its section"
  done < <("$program" "$command" --help | sed -nE 's/^  ((-[a-z], )?--[a-z][a-z0-9-]*).*/\1/p')
done

# Every exit code the program's help explains is an entry of its own in the page.
while read -r code; do
  grep -qE "^       $code +[^ ]" <<<"$text" || fail "exit code $code is not listed"
done < <(grep -oE '^  [0-9]+ ' <<<"$help")
echo "man page: $(wc -l <<<"$in_page") options, as --help: ok"
