#!/usr/bin/env bash
# Makes hostile and camera-like pictures and opens each as a user does (the
# viewer at full size, in fit mode, and the Los calculator's picture dialog
# preview) in a whole process of its own under /usr/bin/time: the time to
# the picture drawn or refused, and the process's peak memory. Every photo
# up to 102 megapixels must open, progressive with full-resolution colour
# too, with at most 1.1 GB at its peak. Prints a Markdown table; about ten
# minutes and 5 GB of space in TMPDIR. Then a second table: three photos
# (61 MP progressive 4:4:4, 50 MP progressive 4:2:0, 102 MP baseline) opened
# at full size with the program held to two processors that two busy loops
# also use. --busy-only makes and measures only those.
set -euo pipefail
busy_only=
[[ ${1:-} == --busy-only ]] && busy_only=1
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench -j"${JOBS:-6}" --target open_picture tavrel-metafiles >/dev/null
open_picture=$PWD/build-bench/bench/open_picture
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

BUSY_ONLY=$busy_only /usr/bin/python3 - <<'EOF'
import os
from PIL import Image

def plain(name, width, height, mode="RGB", colour=(90, 140, 210)):
    with open(name, "wb") as out:
        kind = b"P6" if mode == "RGB" else b"P5"
        out.write(b"%s\n%d %d\n255\n" % (kind, width, height))
        row = bytes(colour if mode == "RGB" else colour[:1]) * width
        for _ in range(height):
            out.write(row)

busy_only = os.environ.get("BUSY_ONLY") == "1"
if not busy_only:
    plain("plain14k.ppm", 14000, 14000)
    plain("plain13k.pgm", 13000, 13000, "L", (128,))

# Photos: gradients under noise, strong for a detailed one (the densest
# data a camera writes), faint for a smooth one (the least data for its
# size, so the least memory its file buys).
def photo(name, w, h, noisy=0.5):
    noise = Image.merge("RGB", [Image.effect_noise((w, h), 40 + 10 * i) for i in range(3)])
    ramp = Image.linear_gradient("L").resize((w, h))
    base = Image.merge("RGB", (ramp, ramp.rotate(90).resize((w, h)), ramp.transpose(Image.FLIP_TOP_BOTTOM)))
    Image.blend(base, noise, noisy).save(name)

photo("photo50.ppm", 8688, 5792)
photo("photo61.ppm", 9504, 6336)
photo("photo102.ppm", 11648, 8736)
if busy_only:
    raise SystemExit
photo("smooth61.ppm", 9504, 6336, 0.03)

# Scan scripts of 100 scans: the DC values in two bits, then AC bands.
colour = ["0,1,2: 0 0 0 1;", "0,1,2: 0 0 1 0;"]
k = 1
while len(colour) < 100:
    for c in (0, 1, 2):
        if len(colour) < 100:
            colour.append("%d: %d %d 0 0;" % (c, k, k))
    k += 1
open("colour100.txt", "w").write("\n".join(colour) + "\n")
grey = ["0: 0 0 0 1;", "0: 0 0 1 0;"] + ["0: %d %d 0 1;" % (k, k) for k in range(1, 64)]
grey += ["0: %d %d 1 0;" % (k, k) for k in range(1, 36)]
open("grey100.txt", "w").write("\n".join(grey) + "\n")

# A WMF of 80 bytes whose placeable frame is 32000 × 32000 units at 96 an inch.
def put16(v): return (v & 0xFFFF).to_bytes(2, "little")
def put32(v): return (v & 0xFFFFFFFF).to_bytes(4, "little")
records = put32(7) + put16(0x041B) + put16(200) + put16(300) + put16(100) + put16(100) + put32(3) + put16(0)
placeable = put32(0x9AC6CDD7) + put16(0) + put16(0) + put16(0) + put16(32000) + put16(32000) + put16(96) + put32(0)
check = 0
for i in range(0, 20, 2):
    check ^= int.from_bytes(placeable[i:i + 2], "little")
placeable += put16(check)
header = put16(1) + put16(9) + put16(0x300) + put32((18 + len(records)) // 2) + put16(0) + put32(7) + put16(0)
open("frame.wmf", "wb").write(placeable + header + records)
EOF

measure() { # FILE MODE: "time s, peak MB, outcome"
  local mode=() out
  [[ $2 == full ]] || mode=(--"$2")
  out=$(/usr/bin/time -o time.txt -f "%e %M" timeout 60 "${pinned[@]}" "$open_picture" \
    "${mode[@]}" "$1" 2>/dev/null) || true
  # GNU time puts "Command exited with non-zero status N" before its figures.
  read -r seconds kb < <(tail -n 1 time.txt)
  out=${out//Не удалось открыть рисунок*»: /}
  printf '%s, %s MB: %s' "$seconds" "$((kb / 1024))" "$out"
}
pinned=()

# Two processors of those this script may use, each also running a busy loop.
busy_table() {
  local cores
  cores=$(/usr/bin/python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))')
  cjpeg -quality 90 -sample 1x1 -progressive -outfile busy61p-1x1.jpg photo61.ppm
  cjpeg -quality 90 -sample 2x2 -progressive -outfile busy50p-2x2.jpg photo50.ppm
  cjpeg -quality 90 -sample 2x2 -outfile busy102-2x2.jpg photo102.ppm
  local loops=()
  for _ in 1 2; do
    taskset -c "$cores" sh -c 'while :; do :; done' &
    loops+=($!)
  done
  pinned=(taskset -c "$cores")
  echo
  echo "On processors $cores, each also running a busy loop:"
  echo
  echo "| file | bytes | full size |"
  echo "|---|---|---|"
  for file in busy61p-1x1.jpg busy50p-2x2.jpg busy102-2x2.jpg; do
    echo "| $file | $(stat -c %s "$file") | $(measure "$file" full) |"
  done
  kill "${loops[@]}"
  wait "${loops[@]}" 2>/dev/null || true
  pinned=()
}
if [[ -n $busy_only ]]; then
  busy_table
  exit 0
fi

cjpeg -outfile plain14k.jpg plain14k.ppm
cjpeg -arithmetic -outfile arith14k.jpg plain14k.ppm
jpegtran -arithmetic -scans colour100.txt -outfile arith14k-100.jpg plain14k.jpg
head -c 977 arith14k-100.jpg >arith14k-100-cut.jpg
jpegtran -scans colour100.txt -outfile huff14k-100.jpg plain14k.jpg
cjpeg -progressive -outfile prog14k.jpg plain14k.ppm
cjpeg -grayscale -outfile plain13k.jpg plain13k.pgm
jpegtran -arithmetic -scans grey100.txt -outfile arith13k-grey100.jpg plain13k.jpg
jpegtran -scans grey100.txt -outfile huff13k-grey100.jpg plain13k.jpg
for size in 50 102; do
  for sampling in 2x2 1x1; do
    cjpeg -quality 90 -sample $sampling -outfile cam$size-$sampling.jpg photo$size.ppm
    cjpeg -quality 90 -sample $sampling -progressive -outfile cam${size}p-$sampling.jpg photo$size.ppm
  done
done
cjpeg -quality 90 -sample 1x1 -progressive -outfile cam61p-1x1.jpg photo61.ppm
# ImageMagick's progressive, with full-resolution colour at this quality.
convert smooth61.ppm -quality 90 -interlace Plane smooth61p-1x1.jpg
rm -f ./*.pgm smooth61.ppm

echo "| file | bytes | full size | fit mode | dialog preview |"
echo "|---|---|---|---|---|"
for file in arith14k.jpg arith14k-100.jpg arith14k-100-cut.jpg huff14k-100.jpg prog14k.jpg \
  arith13k-grey100.jpg huff13k-grey100.jpg frame.wmf cam50-2x2.jpg cam50-1x1.jpg \
  cam50p-2x2.jpg cam50p-1x1.jpg cam61p-1x1.jpg smooth61p-1x1.jpg cam102-2x2.jpg cam102-1x1.jpg \
  cam102p-2x2.jpg cam102p-1x1.jpg; do
  echo "| $file | $(stat -c %s "$file") | $(measure "$file" full) | $(measure "$file" fit) |" \
    "$(measure "$file" preview) |"
done
busy_table
