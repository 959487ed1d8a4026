#!/bin/bash
# Both programs when the X server goes away under them (a logout, a crashed
# Xwayland): each ends with a line on standard error and an exit code of its
# own that is not 0, never by a signal.
#   display_loss_e2e.sh QUILLON FOLIOSCOPE DOCUMENT PDF_DOCUMENT
quillon=$1 folioscope=$2 document=$3 pdf_document=$4
source "$(dirname "$0")/xsession.sh"

# run PROGRAM NAME ARGUMENT: started from its own folder, its errors in $work/NAME.err.
run() {
  (cd "$(dirname "$1")" && exec "$1" "$3") >"$work/$2" 2>"$work/$2.err" &
  children+=($!)
  eval "${2}_pid=$!"
}
run "$quillon" trainer "$document"
run "$folioscope" viewer "$pdf_document"
await "$work/trainer" "check " >/dev/null || fail "the trainer did not start ($(cat "$work/trainer.err"))"
await "$work/viewer" "view " >/dev/null || fail "the viewer did not start ($(cat "$work/viewer.err"))"

kill -KILL "$xserver_pid"
for program in trainer viewer; do
  pid=${program}_pid
  wait "${!pid}"
  code=$?
  echo "$program: exit code $code; standard error: $(tail -n 3 "$work/$program.err" | paste -sd '|')"
  [ "$code" -ne 0 ] || fail "the $program ended with exit code 0 without its display"
  [ "$code" -lt 128 ] || fail "the $program was ended by signal $((code - 128))"
  grep -q 'X-сервером потеряна' "$work/$program.err" || fail "the $program said nothing of its display"
done
echo "PASS"
