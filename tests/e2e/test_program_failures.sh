# Missing or damaged data files and a missing display server end the program with 255 and one stderr line.
source "$(dirname "$0")/lib.sh"
require_data
require_program orvane_800x600
start_xvfb 1024x768

for missing in background.png wing.png 5.png Guitar+Violin.ogg; do
    dir=$(install_program orvane_800x600)
    rm "$dir/data/$missing"
    start_program "$dir" orvane_800x600
    expect_failure "$dir" "$dir/data/$missing"
done

# A music file cut short, and a picture that is not a picture.
dir=$(install_program orvane_800x600)
size=$(stat -c %s "$dir/data/Guitar+Violin.ogg")
truncate -s $((size / 2)) "$dir/data/Guitar+Violin.ogg"
start_program "$dir" orvane_800x600
expect_failure "$dir" "$dir/data/Guitar+Violin.ogg" truncated

dir=$(install_program orvane_800x600)
echo "not a picture" >"$dir/data/title.png"
start_program "$dir" orvane_800x600
expect_failure "$dir" "$dir/data/title.png"

# No display server: a clear line, nothing else.
dir=$(install_program orvane_800x600)
(unset DISPLAY WAYLAND_DISPLAY; start_program "$dir" orvane_800x600; wait "$PROG_PID"; echo $? >"$dir/status")
[ "$(cat "$dir/status")" = 255 ] || fail "without a display: status $(cat "$dir/status")"
[ ! -s "$dir/stdout" ] || fail "without a display: stdout $(cat "$dir/stdout")"
[ "$(wc -l <"$dir/stderr")" -eq 0 ] && grep -q "display server" "$dir/stderr" ||
    fail "without a display: stderr $(od -c "$dir/stderr" | head)"
ok "without a display: $(cat "$dir/stderr")"

# Music damaged well past the part decoded at load: one Ogg page at 70% of the file left out,
# every page still whole. The decoder meets the gap while the game runs; the game closes its
# display as a normal end does, then writes the one line and ends with 255.
dir=$(install_program orvane_800x600)
music="$dir/data/Guitar+Violin.ogg"
mapfile -t pages < <(grep -obUa OggS "$music" | cut -d: -f1)
k=$((${#pages[@]} * 7 / 10))
{ head -c "${pages[$k]}" "$music"; tail -c +$((pages[k + 1] + 1)) "$music"; } >"$WORK/late.ogg"
mv "$WORK/late.ogg" "$music"
start_program "$dir" orvane_800x600
wait_exit "$PROG_PID" 30
[ "$EXIT_STATUS" = 255 ] || fail "late damage: exit status $EXIT_STATUS; stderr: $(cat "$dir/stderr")"
[ -s "$dir/stdout" ] || fail "late damage: ended before the display step"
[ "$(wc -l <"$dir/stderr")" -eq 0 ] && [ -s "$dir/stderr" ] ||
    fail "late damage: stderr is not one line without a line end: $(od -c "$dir/stderr" | head)"
grep -qF "$music" "$dir/stderr" && grep -q "damaged in the middle" "$dir/stderr" ||
    fail "late damage: stderr $(cat "$dir/stderr")"
xdotool search --name '^Orvane$' >/dev/null 2>&1 && fail "late damage: the window is still there"
ok "late damage: $(cat "$dir/stderr")"
