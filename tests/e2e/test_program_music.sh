# The music plays from the start at volume 0.75: SDL's disk audio output is the track's samples times 0.75.
source "$(dirname "$0")/lib.sh"
require_data
require_program orvane_800x600
start_xvfb 1024x768

dir=$(install_program orvane_800x600)
start_program "$dir" orvane_800x600
wait_window 15
sleep 4
quit_with_key q
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ -s "$dir/audio.raw" ] || fail "no audio written"

read -r word ratio _ maxdiff _ samples <<<"$(helper compare "$OUT_DIR/data/Guitar+Violin.ogg" "$dir/audio.raw" 3)"
[ "$word" = ratio ] || fail "no music in the output ($word)"
[ "$samples" -ge $((2 * 44100 * 2)) ] || fail "only $samples samples of music"
awk -v r="$ratio" 'BEGIN { exit !(r > 0.745 && r < 0.755) }' || fail "music level ratio $ratio, expected 0.75"
# Sample for sample: the output is the track scaled, give or take rounding.
awk -v d="$maxdiff" 'BEGIN { exit !(d <= 2) }' || fail "output differs from the scaled track by up to $maxdiff"
ok "music at volume $ratio over $samples samples, largest difference $maxdiff"
