# The windowed programs: mode lines on stdout, title, drawing-area size, a drawn background, Q and Escape end them.
source "$(dirname "$0")/lib.sh"
require_data
start_xvfb 1280x1024

for setup in orvane_800x600:800x600:q orvane_1024x768:1024x768:Escape; do
    IFS=: read -r prog size key <<<"$setup"
    require_program "$prog"
    dir=$(install_program "$prog")
    start_program "$dir" "$prog"
    wait_window 15
    [ "$(xprop -id "$WIN" WM_NAME)" = 'WM_NAME(STRING) = "Orvane"' ] || fail "$prog: title is $(xprop -id "$WIN" WM_NAME)"
    [ "$(window_size "$WIN")" = "$size" ] || fail "$prog: drawing area $(window_size "$WIN"), expected $size"
    # The window cannot be resized: its minimum and maximum sizes are its size.
    xprop -id "$WIN" WM_NORMAL_HINTS | grep -q "program specified maximum size: ${size/x/ by }" ||
        fail "$prog: window is resizable"

    # Every mode of the display, one "w,h,depth,hertz\r\n" line each, before the window.
    [ -s "$dir/stdout" ] || fail "$prog: no mode lines"
    if LC_ALL=C grep -qv $'^[0-9]\+,[0-9]\+,[0-9]\+,[0-9]\+\r$' "$dir/stdout"; then
        fail "$prog: malformed stdout: $(od -c "$dir/stdout" | head -5)"
    fi
    [ "$(tail -c 2 "$dir/stdout" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$prog: last line not ended by CR LF"
    grep -q $'^1280,1024,32,' "$dir/stdout" || fail "$prog: the screen's own mode is not listed: $(cat "$dir/stdout")"

    # Once the first frame is up, look: the background fills the drawing area.
    read -r ox oy <<<"$(window_origin "$WIN")"
    w=${size%x*}
    h=${size#*x}
    b=$(wait_drawn "$WORK/shot.png" "$ox" "$oy" 100 100) || fail "$prog: nothing drawn ($b)"
    # Opening the display put the pointer in the middle of the drawing area.
    pointer=$(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')
    [ "$pointer" = "$((ox + w / 2)) $((oy + h / 2))" ] ||
        fail "$prog: pointer at $pointer, expected the middle $((ox + w / 2)) $((oy + h / 2))"
    for region in "0 0" "$((w - 100)) $((h - 100))" "0 $((h - 100))"; do
        read -r rx ry <<<"$region"
        b=$(mean_brightness "$WORK/shot.png" $((ox + rx)) $((oy + ry)) 100 100)
        [ "$b" -gt 20 ] || fail "$prog: region $region of the window is black ($b)"
    done
    ok "$prog: title, $size, modes, pointer centred, background drawn"

    quit_with_key "$key"
    [ "$EXIT_STATUS" = 0 ] || fail "$prog: exit status $EXIT_STATUS after $key"
    [ ! -s "$dir/stderr" ] || fail "$prog: wrote to stderr: $(cat "$dir/stderr")"
    ok "$prog: $key ends it with status 0"
done
