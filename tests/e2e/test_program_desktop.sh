# The full-screen program takes the screen's landscape mode and covers it; Escape and Q end it.
source "$(dirname "$0")/lib.sh"
require_data
require_program orvane_desktop

for setup in 1280x720:Escape 1024x768:q; do
    IFS=: read -r size key <<<"$setup"
    start_xvfb "$size"
    dir=$(install_program orvane_desktop)
    start_program "$dir" orvane_desktop
    wait_window 15
    [ "$(window_size "$WIN")" = "$size" ] || fail "full screen is $(window_size "$WIN") on a $size screen"
    [ "$(window_origin "$WIN")" = "0 0" ] || fail "full screen not at the origin: $(window_origin "$WIN")"
    grep -q "^${size/x/,},32," "$dir/stdout" || fail "mode lines lack $size: $(cat "$dir/stdout")"
    w=${size%x*}
    h=${size#*x}
    b=$(wait_drawn "$WORK/shot.png" 0 0 "$w" "$h") || fail "the screen is black ($b)"
    ok "full screen $size drawn"
    quit_with_key "$key"
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after $key"
    ok "$key ends the full screen with status 0"
    stop_xvfb
done
