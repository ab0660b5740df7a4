# A display server that goes away under a running game ends it at once, with one line on standard
# error and status 255, rather than leaving it to wait on the dead connection.
source "$(dirname "$0")/lib.sh"
require_data
require_program orvane_800x600

for run in $(seq 1 4); do
    start_xvfb 1024x768
    dir=$(install_program orvane_800x600)
    start_program "$dir" orvane_800x600
    wait_window 15
    sleep 2
    stop_xvfb
    wait_exit "$PROG_PID" 10
    [ "$EXIT_STATUS" = 255 ] || fail "run $run: exit status $EXIT_STATUS, not 255; stderr: $(cat "$dir/stderr")"
    [ "$(cat "$dir/stderr")" = "lost the connection to the display server" ] ||
        fail "run $run: standard error is not the one line: $(cat "$dir/stderr")"
done
ok "a lost display server ends the program with its one line and status 255, 4 of 4 runs"
