# The pointer where the player left it while the display opened is where the game draws its sun:
# a move that came just after the opening centred the pointer is not lost. Such a move is caught in
# one start in ten or so, so twenty starts are made.
source "$(dirname "$0")/lib.sh"
require_data
require_program orvane_800x600
start_xvfb 1024x768

# Inside the 800 x 600 window, which the server without a window manager puts in the middle, and
# away from the bottom centre where the vine starts.
px=792
py=224

dir=$(install_program orvane_800x600)
for run in $(seq 1 20); do
    start_program "$dir" orvane_800x600
    # Over and over, as fast as it goes, until a second after the window shows, so that moves
    # land all around the opening; then the pointer stays put.
    (while :; do xdotool mousemove $px $py; done) &
    mover=$!
    wait_window 15
    sleep 1
    kill $mover
    wait $mover 2>/dev/null
    read -r ox oy <<<"$(window_origin "$WIN")"
    [ $((px - ox)) -ge 40 ] && [ $((px - ox)) -le 760 ] && [ $((py - oy)) -ge 40 ] && [ $((py - oy)) -le 560 ] ||
        fail "run $run: the window at ($ox, $oy) does not hold the pointer ($px, $py) well inside"
    # Frames may come slowly under load: look twice a second for up to 10 s. A game that lost
    # the move never shows the sun there, as the pointer sends nothing more.
    n=0
    for look in $(seq 1 20); do
        sleep 0.5
        screenshot "$WORK/pointer.png"
        n=$(convert "$WORK/pointer.png" -crop 40x40+$((px - 20))+$((py - 20)) +repage -colorspace gray \
            -threshold 25% -negate -format '%[fx:int(mean * w * h + 0.5)]' info:)
        [ "$n" -ge 150 ] && break
    done
    if [ "$n" -lt 150 ]; then
        cp "$WORK/pointer.png" "$OUT_DIR/pointer_at_open_failed.png" 2>/dev/null
        fail "run $run: no sun at the pointer ($px, $py) in the window within 10 s, $n dark pixels there"
    fi
    quit_with_key q 10
    [ "$EXIT_STATUS" = 0 ] || fail "run $run: exit status $EXIT_STATUS after q"
done
ok "the sun is at the pointer left in place while the display opened, 20 of 20 starts"
