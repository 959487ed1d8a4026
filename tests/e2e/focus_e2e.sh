#!/bin/bash
# The trainer under Xvfb on a page of fill-in fields far taller than the
# exercise area: wherever the focus goes (the start, Tab, Shift+Tab, the arrow
# keys, a key typed after the page was scrolled away and a click that missed
# every field), the field it lands in stands whole in the area, and a letter
# typed into it shows on the X screen where that field is.
#   focus_e2e.sh QUILLON SCREEN_PROBE SENTENCES
quillon=$1 screen_probe=$2 sentences=$3
source "$(dirname "$0")/xsession.sh"

# Eight words and a field for one letter in every sentence.
document="$work/Поля.cml"
{
  printf 'Вставьте пропущенные буквы.<~~~><~~~>'
  for ((i = 1; i <= sentences; i++)); do
    printf 'Предложение %d: в слове м<edit width=1 answer=о>локо пропущена одна буква. ' "$i"
  done
} | iconv -f UTF-8 -t CP1251 >"$document" || fail "cannot write the document"

report="$work/trainer"
lines=0
# Waits for the next "shown" line and checks that the field stands whole in
# the area; sets field (x y width height) for the probe.
next_shown() {
  local what=$1 line fx1 fy1 fx2 fy2 ax1 ay1 ax2 ay2
  line=$(await "$report" "shown " "$lines") || fail "$what: no field was shown"
  lines=$(grep -n "^shown " "$report" | awk -F: -v after="$lines" '$1 > after {print $1; exit}')
  read -r _ fx1 fy1 fx2 fy2 _ ax1 ay1 ax2 ay2 <<<"$line"
  echo "$what: field $fx1,$fy1-$fx2,$fy2 in area $ax1,$ay1-$ax2,$ay2"
  [ "$fy1" -ge "$ay1" ] && [ "$fy2" -le "$ay2" ] && [ "$fx1" -ge "$ax1" ] && [ "$fx2" -le "$ax2" ] ||
    fail "$what: the field is not whole in the exercise area"
  field="$fx1 $fy1 $((fx2 - fx1)) $((fy2 - fy1))"
}

# Presses key and waits until the field's place on the screen changes.
field_changes() {
  local what=$1 key=$2 differ
  "$screen_probe" "$work/before.png" $field >/dev/null || fail "no picture of the screen"
  xdotool key "$key"
  changed() {
    read -r _ _ _ _ _ _ _ differ < <("$screen_probe" "$work/after.png" $field "$work/before.png")
    [ "${differ:-0}" -gt 0 ]
  }
  await_true 200 changed || fail "$what: the key changes nothing where the field is"
}

setxkbmap us || fail "setxkbmap us"
start "$quillon" "$report" "$document"
await "$report" "check " >/dev/null || fail "the trainer did not show the page ($(cat "$work/programs.log"))"
await_keys "$started_pid" || fail "the trainer's window does not get the keys"
xdotool mousemove 640 512

next_shown "the first field at the start"
xdotool key --delay 20 $(printf 'Tab %.0s' $(seq 22))
for ((i = 2; i <= 23; i++)); do next_shown "Tab to field $i"; done
field_changes "a letter typed into field 23" $(keys_for о)
xdotool key --delay 20 shift+Tab shift+Tab shift+Tab
for ((i = 22; i >= 20; i--)); do next_shown "Shift+Tab to field $i"; done
# Right leaves an empty field for the next one.
xdotool key Right
next_shown "Right to field 21"
xdotool key --delay 20 Down Down Down Down Down Down Down Down Down Down
for ((i = 22; i <= 31; i++)); do next_shown "Down to field $i"; done
# The wheel takes the page away from the field; a letter typed brings it back.
xdotool click --repeat 40 --delay 10 5
xdotool key $(keys_for о)
next_shown "a letter typed into field 31 scrolled away"
field_changes "Backspace in field 31" BackSpace
# A click beside every field (above the exercise area) leaves the focus where
# it was; the next key goes to that field, which comes into view with it.
xdotool click --repeat 40 --delay 10 5
xdotool mousemove 640 60 click 1 mousemove 640 512
xdotool key $(keys_for о)
next_shown "a letter typed after a click that missed"
field_changes "Backspace after the click" BackSpace
echo "PASS"
