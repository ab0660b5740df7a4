# The vine: it rises from the bottom centre and runs toward the pointer, wherever the pointer is put.
source "$(dirname "$0")/lib.sh"
require_data
require_program orvane_800x600
start_xvfb 1024x768
mkdir -p "$OUT_DIR/e2e-shots"

# largest_dark SHOT OX OY TOP HEIGHT: the biggest connected patch of near-black pixels in rows
# TOP..TOP+HEIGHT-1 of the window's drawing area, as "x0 y0 x1 y1 cx area" in window pixels.
largest_dark() {
    local shot=$1 ox=$2 oy=$3 top=$4 height=$5
    convert "$shot" -crop "800x${height}+$((ox))+$((oy + top))" +repage -colorspace gray -threshold 25% -negate \
        -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
        awk -v top="$top" '$NF == "gray(255)" && $4 + 0 > best {
            split($2, g, /[x+]/); split($3, c, ","); best = $4 + 0
            line = g[3] " " (g[4] + top) " " (g[3] + g[1] - 1) " " (g[4] + top + g[2] - 1) " " int(c[1]) " " best
        } END { print line }'
}

# dark_pixels SHOT X Y W H: how many near-black pixels lie in that screen rectangle.
dark_pixels() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace gray -threshold 25% -negate \
        -format '%[fx:int(mean * w * h + 0.5)]' info:
}

# run_toward NAME PX: a game with the pointer at (PX, 140) in the window; checks both shots.
run_toward() {
    local name=$1 px=$2 py=140 dir ox oy x0 y0 x1 y1 cx area n
    dir=$(install_program orvane_800x600)
    start_program "$dir" orvane_800x600
    wait_window 15
    read -r ox oy <<<"$(window_origin "$WIN")"

    # Early on, the young stem stands on the bottom centre and rises. Frames may come slowly
    # under load, so look twice a second for up to 10 s. Opening the display centres the
    # pointer, maybe after the window shows, so the pointer is put in place at every look.
    local stood=0 t
    for t in $(seq 1 20); do
        xdotool mousemove $((ox + px)) $((oy + py))
        sleep 0.5
        [ "$t" -ge 3 ] || continue
        screenshot "$WORK/$name-early.png"
        n=$(dark_pixels "$WORK/$name-early.png" $((ox + 340)) $((oy + 560)) 120 40)
        read -r x0 y0 x1 y1 cx area <<<"$(largest_dark "$WORK/$name-early.png" "$ox" "$oy" 300 300)"
        [ -n "${area:-}" ] || continue
        if [ "$n" -ge 150 ] && [ "$area" -ge 800 ] && [ "$y1" -ge 595 ] && [ "$x0" -le 500 ] &&
            [ "$x1" -ge 300 ] && [ "$y0" -le 560 ]; then
            stood=1
            break
        fi
    done
    cp "$WORK/$name-early.png" "$OUT_DIR/e2e-shots/vine_${name}_early.png"
    [ "$stood" = 1 ] || fail "$name: no stem rising from the bottom centre within 10 s ($n dark pixels there;" \
        "largest dark shape in the lower half: ${area:-none} pixels, ($x0,$y0)..($x1,$y1))"
    ok "$name: stem of $area pixels from the bottom centre, x $x0..$x1, rows $y0..$y1"

    # The tip sways by up to 50 degrees as it steers, so how soon it arrives varies: look once
    # a second until the vine, still running down to the bottom edge, reaches the pointer.
    local reached=0
    for t in $(seq 1 20); do
        sleep 1
        screenshot "$WORK/$name-late.png"
        read -r x0 y0 x1 y1 cx area <<<"$(largest_dark "$WORK/$name-late.png" "$ox" "$oy" 0 600)"
        [ -n "${area:-}" ] || continue
        if [ "$y1" -ge 595 ] && [ $((x0 - 40)) -le "$px" ] && [ $((x1 + 40)) -ge "$px" ] &&
            [ $((y0 - 40)) -le "$py" ]; then
            reached=$t
            break
        fi
    done
    cp "$WORK/$name-late.png" "$OUT_DIR/e2e-shots/vine_${name}_late.png"
    [ "$reached" -gt 0 ] ||
        fail "$name: 20 s later the vine ($x0,$y0)..($x1,$y1) has not reached the pointer at ($px, $py)"
    # It went to the pointer's side of the display, not the other.
    if [ "$px" -gt 400 ]; then
        [ "$cx" -gt 400 ] || fail "$name: the vine's centre $cx is not right of the middle"
    else
        [ "$cx" -lt 400 ] || fail "$name: the vine's centre $cx is not left of the middle"
    fi
    ok "$name: about ${reached} s later the vine of $area pixels spans ($x0,$y0)..($x1,$y1), pointer at ($px, $py)"

    quit_with_key q 10
    [ "$EXIT_STATUS" = 0 ] || fail "$name: exit status $EXIT_STATUS after q"
}

run_toward right 680
run_toward left 120
