# Every data file, missing, empty, cut in half, replaced by random bytes, or (pictures) with its
# image data damaged behind a valid header: the program ends within a few seconds with status 255
# and one line on stderr naming the file, before any window opens. Pictures of 1x1 and 4096x4096
# pixels load and draw.
source "$(dirname "$0")/lib.sh"
require_data
require_program orvane_800x600
start_xvfb 1024x768
FAILURE_LIMIT=5

# damage DIR FILE HOW
damage() {
    local f="$1/data/$2" size
    size=$(stat -c %s "$f")
    case $3 in
    missing) rm "$f" ;;
    empty) : >"$f" ;;
    half) truncate -s $((size / 2)) "$f" ;;
    random) head -c "$size" /dev/urandom >"$f" ;;
    image-data)
        # Keep the signature and header chunk; overwrite the first image data chunk's bytes.
        local at
        at=$(grep -obUa IDAT "$f" | head -1 | cut -d: -f1)
        [ -n "$at" ] || fail "no image data chunk in $2"
        head -c 64 /dev/urandom | dd of="$f" bs=1 seek=$((at + 4)) conv=notrunc status=none
        ;;
    esac
}

runs=0
for file in "${DATA_FILES[@]}"; do
    hows="missing empty half random"
    case $file in *.png) hows="$hows image-data" ;; esac
    for how in $hows; do
        dir=$(install_program orvane_800x600)
        damage "$dir" "$file" "$how"
        start_program "$dir" orvane_800x600
        expect_failure "$dir" "$dir/data/$file" >/dev/null
        runs=$((runs + 1))
        rm -rf "$dir"
    done
done
ok "$runs damaged data sets refused"

# The smallest and a very large picture: a 1x1 mote and a 4096x4096 backdrop, drawn.
dir=$(install_program orvane_800x600)
convert -size 4096x4096 xc:'rgb(200,40,160)' -define png:color-type=6 "$dir/data/background.png"
convert -size 1x1 xc:'rgba(0,0,0,1)' -define png:color-type=6 "$dir/data/square.png"
AUDIO_DRIVER=dummy start_program "$dir" orvane_800x600
wait_window 20
sleep 2
kill -0 "$PROG_PID" 2>/dev/null || fail "the program ended: $(cat "$dir/stderr")"
read -r x y < <(window_origin "$WIN")
screenshot "$WORK/big.png"
rgb=$(pixel "$WORK/big.png" $((x + 20)) $((y + 20)))
IFS=, read -r r g b <<<"$rgb"
[ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -gt 110 ] || fail "the 4096x4096 backdrop is not drawn: $rgb"
ok "1x1 and 4096x4096 pictures load and draw (backdrop pixel $rgb)"
