# A quit key tapped for less than a frame, as `xdotool key` does, ends the program every time.
source "$(dirname "$0")/lib.sh"
require_data
require_program orvane_800x600
start_xvfb 1024x768

# wait_drawn SECONDS: until the game has presented a frame (its backdrop lights the window's corner).
wait_drawn() {
    local i
    for i in $(seq 1 $(($1 * 10))); do
        [ "$(import -window "$WIN" -crop 1x1+10+10 +repage -format '%[fx:int(255*(r+g+b))]' info: 2>/dev/null)" \
            -gt 0 ] 2>/dev/null && return 0
        sleep 0.1
    done
    fail "no frame drawn within $1 s"
}

for run in $(seq 1 10); do
    dir=$(install_program orvane_800x600)
    start_program "$dir" orvane_800x600
    wait_window 15
    wait_drawn 15
    xdotool key q
    wait_exit "$PROG_PID" 5
    [ "$EXIT_STATUS" = 0 ] || fail "run $run: exit status $EXIT_STATUS after a tap of q"
done
ok "a tap of q ends the program, 10 of 10"
