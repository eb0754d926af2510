#!/usr/bin/env bash
# varnok-render without a display writes PNG files, an MP4 and a GIF of a short run that
# read back as the pictures asked for: size, frame count, rate, background, and the
# movies' frames look like the PNG pictures of the same steps.
source "$(dirname "$0")/lib.sh"
cd "$WORK"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset DISPLAY WAYLAND_DISPLAY
"$BUILD/varnok-generate" run.xlsx 12 > /dev/null || fail "generator"
umask 022
# Too narrow for the chamber beside its key: refused as bad usage with the width that
# would do, nothing drawn broken; at that width it is drawn, the PNG titled with its whole caption.
"$BUILD/varnok-render" run.xlsx --size 320x240 --labels --key --out narrow > out.txt 2> err.txt
[ $? -eq 2 ] || fail "a picture too narrow for its key: not status 2"
wanted=$(sed -n 's/.*beside its colour key (240 at least): make it \([0-9]*\) pixels wide or more, or leave out the key$/\1/p' err.txt)
[ -n "$wanted" ] || fail "a picture too narrow for its key: $(cat err.txt)"
[ -z "$(ls narrow 2>/dev/null)" ] || fail "pictures too narrow for their key were written"
"$BUILD/varnok-render" run.xlsx --size "${wanted}x240" --steps 12:12 --labels --key --out narrow 2> err.txt ||
  fail "at ${wanted}x240: $(cat err.txt)"
# (a PNG's plain text is Latin-1)
identify -format "%[Title]" narrow/run_12.png | iconv -f latin1 -t utf-8 | grep -q "^run.xlsx, step 12 of 12, [0-9.]* °C$" ||
  fail "the PNG's title: $(identify -format "%[Title]" narrow/run_12.png | iconv -f latin1 -t utf-8)"
"$BUILD/varnok-render" run.xlsx --format png,mp4 --format gif --fps 5 --size 800x400 --labels --key \
  --background 10,20,30 --mode pixel > out.txt 2> err.txt || fail "render ended with $?: $(cat err.txt)"

cd run_render
[ "$(ls *.png | wc -l)" -eq 12 ] || fail "$(ls *.png | wc -l) PNG files"
for f in run_01.png run_12.png; do
  [ "$(identify -format '%w %h' "$f")" = "800 400" ] || fail "$f is $(identify -format '%w %h' "$f")"
done
# The top left corner lies outside the chamber and its labels: the background asked for.
[ "$(convert run_01.png -crop 1x1+2+2 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)" = "10,20,30" ] \
  || fail "background is $(convert run_01.png -crop 1x1+2+2 txt:-)"
# Step 12 differs from step 1 (the chamber changes).
[ "$(compare -metric AE run_01.png run_12.png null: 2>&1)" -gt 100 ] || fail "steps 1 and 12 look the same"

# Every output has the permissions the umask gives any file.
for f in run_01.png run.mp4 run.gif; do
  [ "$(stat -c %a "$f")" = "644" ] || fail "$f has mode $(stat -c %a "$f")"
done
probe() { ffprobe -v error -select_streams v:0 -show_entries "stream=$1" -of default=noprint_wrappers=1:nokey=1 run.mp4; }
[ "$(probe codec_name)" = "h264" ] || fail "mp4 codec $(probe codec_name)"
[ "$(probe width)x$(probe height)" = "800x400" ] || fail "mp4 size $(probe width)x$(probe height)"
[ "$(probe nb_frames)" = "12" ] || fail "mp4 frames $(probe nb_frames)"
[ "$(probe duration)" = "2.400000" ] || fail "mp4 lasts $(probe duration) s"
[ "$(probe r_frame_rate)" = "5/1" ] || fail "mp4 rate $(probe r_frame_rate)"
[ "$(identify run.gif | wc -l)" -eq 12 ] || fail "gif frames $(identify run.gif | wc -l)"
[ "$(identify -format '%T ' run.gif | cut -d' ' -f1)" = "20" ] || fail "gif delay $(identify -format '%T ' run.gif)"

# Each movie's frame 12 is the PNG of step 12 within the losses of its encoding (a
# wrong step, an upside-down or shifted frame is far beyond these bounds).
ffmpeg -v error -i run.mp4 -vsync 0 mp4_%02d.png || fail "mp4 not decoded"
[ "$(ls mp4_*.png | wc -l)" -eq 12 ] || fail "$(ls mp4_*.png | wc -l) frames decoded from the mp4"
mp4_error=$(compare -metric RMSE run_12.png mp4_12.png null: 2>&1 | sed 's/.*(\(.*\))/\1/')
[ "$(echo "$mp4_error < 0.05" | bc)" -eq 1 ] || fail "mp4 frame 12 differs from step 12 by $mp4_error"
convert "run.gif[11]" gif_12.png
gif_error=$(compare -metric RMSE run_12.png gif_12.png null: 2>&1 | sed 's/.*(\(.*\))/\1/')
[ "$(echo "$gif_error < 0.03" | bc)" -eq 1 ] || fail "gif frame 12 differs from step 12 by $gif_error"
wrong=$(compare -metric RMSE run_01.png mp4_12.png null: 2>&1 | sed 's/.*(\(.*\))/\1/')
[ "$(echo "$wrong > $mp4_error" | bc)" -eq 1 ] || fail "mp4 frame 12 is as close to step 1 ($wrong) as to step 12"

# Movies true to the key: a GIF frame keeps the picture's 256 most used colours exactly
# (the phases' flat colours among them): only pixels of rarer colours (the shares of
# shapes at their edges) may differ; an odd-sized MP4 is padded to even, never cropped.
cd "$WORK"
"$BUILD/varnok-render" run.xlsx --steps 12:12 --format png,gif,mp4 --size 321x201 --out odd > /dev/null 2> err.txt \
  || fail "odd-sized render ended with $?: $(cat err.txt)"
convert "odd/run.gif[0]" odd/gif.png
rare=$(convert odd/run_12.png -format %c histogram:info:- | sed 's/^ *\([0-9]*\):.*/\1/' | sort -rn | tail -n +257 |
  awk '{n += $1} END {print n + 0}')
differ=$(compare -metric AE odd/run_12.png odd/gif.png null: 2>&1)
[ "$differ" -le "$rare" ] || fail "the GIF differs from the PNG in $differ pixels, more than the $rare of its rarest colours"
[ "$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 odd/run.mp4)" = "322,202" ] \
  || fail "odd MP4 size $(ffprobe -v error -show_entries stream=width,height -of csv=p=0 odd/run.mp4)"
ffmpeg -v error -i odd/run.mp4 -vf crop=321:201:0:0 -frames:v 1 odd/mp4.png || fail "odd mp4 not decoded"
odd_error=$(compare -metric RMSE odd/run_12.png odd/mp4.png null: 2>&1 | sed 's/.*(\(.*\))/\1/')
[ "$(echo "$odd_error < 0.05" | bc)" -eq 1 ] || fail "the odd MP4 differs from the PNG by $odd_error"

# A phase colour chosen in the viewer's settings is the renders' colour too.
magenta() { convert "$1" -fx '(r>0.94&&g<0.06&&b>0.94)?1:0' -format '%[fx:int(mean*w*h+0.5)]' info:; }
[ "$(magenta run_render/run_12.png)" -eq 0 ] || fail "magenta before any choice"
mkdir -p "$HOME/.config/varnok-visualizer"
echo '{"phase_colours": {"olivine {1}": [1, 0, 1]}}' > "$HOME/.config/varnok-visualizer/settings.json"
cd "$WORK"
"$BUILD/varnok-render" run.xlsx --steps 12:12 --size 320x240 --out chosen > /dev/null 2> err.txt \
  || fail "render with chosen colours ended with $?: $(cat err.txt)"
[ "$(magenta chosen/run_12.png)" -gt 50 ] || fail "the chosen olivine colour is not drawn"

# Vector figures: the same picture as the PNG, its text as text.
"$BUILD/varnok-render" run.xlsx --steps 12:12 --size 640x400 --format png,svg,pdf --out vector > /dev/null 2> err.txt \
  || fail "vector render ended with $?: $(cat err.txt)"
rsvg-convert vector/run_12.svg -o vector/svg.png || fail "the SVG does not read back"
svg_error=$(compare -metric RMSE vector/run_12.png vector/svg.png null: 2>&1 | sed 's/.*(\(.*\))/\1/')
[ "$(echo "$svg_error < 0.04" | bc)" -eq 1 ] || fail "the SVG differs from the PNG by $svg_error"
[ "$(pdfinfo vector/run_12.pdf | awk '/^Page size/ {print $3 "x" $5}')" = "480x300" ] || fail "PDF page $(pdfinfo vector/run_12.pdf)"
pdftoppm -r 96 -png -singlefile vector/run_12.pdf vector/pdf || fail "the PDF does not read back"
pdf_error=$(compare -metric RMSE vector/run_12.png vector/pdf.png null: 2>&1 | sed 's/.*(\(.*\))/\1/')
[ "$(echo "$pdf_error < 0.08" | bc)" -eq 1 ] || fail "the PDF differs from the PNG by $pdf_error"
# On a long run and on a realistic one of many phases that appear and vanish (layers far
# thinner than a pixel), in both modes, the vector figures show what the picture shows:
# the picture takes each shape's share of a pixel, as a vector figure's reader does.
"$BUILD/varnok-generate" long.xlsx 2000 > /dev/null || fail "generator"
"$BUILD/varnok-generate" many.xlsx 2000 --phases 40 --windows --seed 7 --afc-every 5 --rfc-every 17 || fail "generator"
for mode in block pixel; do
  for r in long many; do
    "$BUILD/varnok-render" $r.xlsx --mode $mode --steps 2000:2000 --format png,svg,pdf --out $mode > /dev/null 2> err.txt \
      || fail "$r $mode render ended with $?: $(cat err.txt)"
    rsvg-convert $mode/${r}_2000.svg -o $mode/$r.svg.png && pdftocairo -png -r 96 -singlefile $mode/${r}_2000.pdf $mode/$r.pdf \
      || fail "the $r $mode figures do not read back"
    for f in svg pdf; do
      e=$(compare -metric RMSE $mode/${r}_2000.png $mode/$r.$f.png null: 2>&1 | sed 's/.*(\(.*\))/\1/')
      [ "$(echo "$e < 0.01" | bc)" -eq 1 ] || fail "the $r $mode $f differs from the PNG by $e"
    done
  done
done
"$BUILD/varnok-render" run.xlsx --steps 12:12 --size 800x400 --format svg,pdf --labels --key --background 255,255,255 \
  --out labelled > /dev/null 2> err.txt || fail "labelled vector render ended with $?: $(cat err.txt)"
for text in ">Cumulate</text>" ">olivine {1}</text>" "run.xlsx, step 12 of 12"; do
  grep -qF "$text" labelled/run_12.svg || fail "no $text in the SVG"
done
pdftotext labelled/run_12.pdf - | grep -q "olivine {1}" || fail "no text in the PDF"
[ ! -e labelled/run_12.png ] || fail "a PNG not asked for"

# A chamber figure in millimetres: the page and the document of that size, the PNG saying its dpi.
"$BUILD/varnok-render" run.xlsx --steps 12:12 --size 160x100mm --format png,svg,pdf --out mm > /dev/null 2> err.txt \
  || fail "render in mm ended with $?: $(cat err.txt)"
[ "$(pdfinfo mm/run_12.pdf | awk '/^Page size/ {printf "%.1fx%.1f", $3 * 25.4 / 72, $5 * 25.4 / 72}')" = "160.0x100.0" ] \
  || fail "the PDF page is $(pdfinfo mm/run_12.pdf | grep 'Page size')"
grep -q '<svg [^>]*width="160mm" height="100mm" viewBox="0 0 1890 1181"' mm/run_12.svg || fail "SVG size: $(head -c 300 mm/run_12.svg)"
[ "$(identify -format '%w %h %x' -units PixelsPerInch mm/run_12.png)" = "1890 1181 300" ] || fail "mm PNG: $(identify mm/run_12.png)"

# Two workbooks of one name from two folders in one call: two outputs, each named and
# captioned by as much of its folder as tells them apart.
mkdir r1 r2
"$BUILD/varnok-generate" r1/out.xlsx 5 > /dev/null && "$BUILD/varnok-generate" r2/out.xlsx 6 > /dev/null || fail "generator"
"$BUILD/varnok-render" r1/out.xlsx r2/out.xlsx --format gif,svg --caption > /dev/null 2> err.txt \
  || fail "render of two out.xlsx ended with $?: $(cat err.txt)"
[ "$(identify r1_out_render/r1_out.gif | wc -l)" -eq 5 ] || fail "r1's movie: $(ls r1_out_render)"
[ "$(identify r2_out_render/r2_out.gif | wc -l)" -eq 6 ] || fail "r2's movie: $(ls r2_out_render)"
grep -qF "r2/out.xlsx, step 6 of 6" r2_out_render/r2_out_6.svg || fail "r2's caption: $(grep -o '[^>]*step 6[^<]*' r2_out_render/*.svg)"
echo "ok"
