# The first flyer: none is seen while the title drifts; once the title has left, an amber flyer is on screen.
source "$(dirname "$0")/lib.sh"
require_data
require_program orvane_800x600
start_xvfb 1024x768

# amber_mask SHOT X Y: the window's drawing area as a mask of flyer-amber pixels (tinted
# (255, 186, 0) over light pictures: strong red, green about 0.55 to 0.85 of it, little blue).
amber_mask() {
    convert "$1" -crop "800x600+$2+$3" +repage \
        -fx '(b < 0.4 && r > 0.6 && g > 0.55 * r && g < 0.85 * r) ? 1 : 0' "$WORK/mask.png"
}
amber_pixels() { convert "$WORK/mask.png" -format '%[fx:int(mean * w * h + 0.5)]' info:; }

dir=$(install_program orvane_800x600)
start_program "$dir" orvane_800x600
wait_window 15
read -r ox oy <<<"$(window_origin "$WIN")"

# The title takes about (H + 200) / speed frames to leave, some 18 s; well before that, no flyer.
sleep 4
screenshot "$WORK/early.png"
amber_mask "$WORK/early.png" "$ox" "$oy"
early=$(amber_pixels)
[ "$early" -lt 20 ] || fail "amber on screen before the title left: $early pixels"
ok "no flyer while the title drifts ($early amber pixels)"

found=0
for i in $(seq 1 30); do
    sleep 2
    screenshot "$WORK/late.png"
    amber_mask "$WORK/late.png" "$ox" "$oy"
    n=$(amber_pixels)
    if [ "$n" -ge 300 ]; then
        found=$n
        break
    fi
done
mkdir -p "$OUT_DIR/e2e-shots"
cp "$WORK/late.png" "$OUT_DIR/e2e-shots/flyers_visible.png"
[ "$found" -gt 0 ] || fail "no amber flyer within 64 s (last count $n; see $OUT_DIR/e2e-shots/flyers_visible.png)"

# One creature-sized patch, not a tint over the scene.
read -r bw bh <<<"$(convert "$WORK/mask.png" -trim -format '%w %h' info:)"
[ "$bw" -ge 20 ] && [ "$bw" -le 260 ] && [ "$bh" -ge 10 ] && [ "$bh" -le 260 ] ||
    fail "amber patch of ${bw}x${bh} is not flyer-sized"
ok "an amber flyer of ${bw}x${bh} pixels ($found amber pixels) after the title left"

hold_key q
wait_exit "$PROG_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after q"
[ ! -s "$dir/stderr" ] || fail "wrote to stderr: $(cat "$dir/stderr")"
