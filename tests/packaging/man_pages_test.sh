#!/bin/sh
# Every manual page renders without a warning from man or groff, and names its program.
#   man_pages_test.sh DIR   (the build's man/ with the gzipped pages)
set -u
dir=$1
command -v man >/dev/null 2>&1 || { echo "man is not installed"; exit 77; }
[ -d "$dir" ] || { echo "no manual pages in $dir (scdoc missing at configure time)"; exit 77; }
status=0
for page in morvek.1 quarn-sim.1 qrz.1 dde-send.1; do
  file="$dir/$page.gz"
  [ -f "$file" ] || { echo "$page: missing"; status=1; continue; }
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  warnings="$warnings$(zcat "$file" | groff -ww -man -z 2>&1)"
  [ -z "$warnings" ] || { echo "$page: $warnings"; status=1; }
  name=${page%.1}
  MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "^ *$name - " ||
    { echo "$page: no NAME line for $name"; status=1; }
done
exit $status
