# The close request and early quit keys end the program with status 0; no audio device means a silent run.
source "$(dirname "$0")/lib.sh"
require_data
require_program orvane_800x600
start_xvfb 1024x768

dir=$(install_program orvane_800x600)
AUDIO_DRIVER=no_such_device start_program "$dir" orvane_800x600
wait_window 15
# Hold the left button and move about first: the close still gets through.
xdotool mousemove --window "$WIN" 100 100 mousedown 1
sleep 0.5
xdotool mousemove --window "$WIN" 700 500 mouseup 1
sleep 0.3
helper close "$WIN"
wait_exit "$PROG_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the close request"
ok "close request ends the program with status 0"
[ ! -s "$dir/stderr" ] || fail "wrote to stderr without an audio device: $(cat "$dir/stderr")"
if LC_ALL=C grep -qv $'^[0-9]\+,[0-9]\+,[0-9]\+,[0-9]\+\r$' "$dir/stdout"; then
    fail "stdout holds more than mode lines without an audio device: $(cat "$dir/stdout")"
fi
ok "no audio device: silent run, nothing extra said"

# A quit key pressed the moment the window appears, while the start-up may still be
# finishing, is not lost.
for key in Escape q; do
    dir=$(install_program orvane_800x600)
    start_program "$dir" orvane_800x600
    wait_window 15
    quit_with_key "$key"
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after an early $key"
done
ok "quit keys pressed as the window appears end the program"
