#!/bin/sh
# Every option and exit status that morvek --help lists, every setting that no dialog
# edits, every variable it reads and every file Morvek keeps is named in --help, in
# morvek(1) and in sysop.md; the options of the other programs' --help are in their pages.
#   docs_names_test.sh MORVEK SOURCE_DIR
set -u
morvek=$1
man="$2/docs/man/morvek.1.scd"
guide="$2/docs/sysop.md"
help=$("$morvek" --help) || { echo "morvek --help failed"; exit 1; }
status=0
need() {  # NAME WHERE TEXT
  printf '%s\n' "$3" | grep -qF -- "$1" || { echo "$2 does not name $1"; status=1; }
}
options=$(printf '%s\n' "$help" | sed -n '/^Options:/,/^$/p' | grep -o -- '^  -[-a-zA-Z]*\|, --[-a-z]*' |
  sed 's/^[ ,]*//')
[ -n "$options" ] || { echo "no options found in --help"; exit 1; }
for o in $options; do
  need "$o" morvek.1 "$(cat "$man")"
  need "$o" sysop.md "$(cat "$guide")"
done
codes=$(printf '%s\n' "$help" | sed -n '/^Exit status:/,/^$/p' | sed -n 's/^  \([0-9][0-9]*\) .*/\1/p')
[ -n "$codes" ] || { echo "no exit statuses found in --help"; exit 1; }
for c in $codes; do
  need "*$c*" morvek.1 "$(cat "$man")"
  need "| $c |" sysop.md "$(cat "$guide")"
done
for name in Generations CodecThreads ClockBrake MaxGapDays BackupBrake MaxPurgeShare MailTo PingURL \
            MetricsFile morvek.log morvek.state morvek-manifest.txt morvek-checks.txt \
            morvek-history.jsonl morvek-report.json morvek-report.html history/ \
            WINDIR DDE_DIR MORVEK_FAKE_TIME morvek.lock NOTIFY_SOCKET WATCHDOG_USEC \
            JOURNAL_STREAM MONITOR_UNIT RetryMinutes RetryLimit; do
  need "$name" "--help" "$help"
  need "$name" morvek.1 "$(cat "$man")"
  need "$name" sysop.md "$(cat "$guide")"
done
for program in quarn-sim qrz dde-send; do
  page=$(cat "$2/docs/man/$program.1.scd")
  for o in $("$(dirname "$morvek")/$program" --help 2>&1 | grep -o -- '--[a-z][-a-z]*' | sort -u); do
    need "$o" "$program.1" "$page"
  done
done
exit $status
