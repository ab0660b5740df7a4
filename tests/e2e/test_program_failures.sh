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
