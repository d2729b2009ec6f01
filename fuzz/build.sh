#!/bin/sh
# Builds the libFuzzer targets (not part of the normal build; needs clang and
# its runtime) and, given "run", fuzzes each for $FUZZ_SECONDS (default 180)
# seconds from a corpus seeded with archives made by Python's zipfile.
#   fuzz/build.sh [run]
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${FUZZ_OUT:-$root/build-fuzz}
mkdir -p "$out"
flags="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined"
clang++ $flags -I"$root/unzip" "$here/fuzz_zip.cpp" "$root/unzip/unzip.cpp" "$root/unzip/inflate.cpp" \
  -lz -o "$out/fuzz_zip"
clang++ $flags -I"$root" -I"$root/unzip" "$here/fuzz_reader.cpp" "$here/reader_shim.cpp" \
  "$root/trace.cpp" "$root/unzip/unzip.cpp" "$root/unzip/inflate.cpp" -lz -o "$out/fuzz_reader"
echo "built $out/fuzz_zip $out/fuzz_reader"

[ "$1" = run ] || exit 0
seconds=${FUZZ_SECONDS:-180}
mkdir -p "$out/corpus_zip" "$out/corpus_reader" "$out/seeds"
python3 "$root/tests/unit/fixtures/make_zips.py" "$out/seeds"
for z in "$out"/seeds/*.zip; do
  # name length byte, a member name, then the archive
  { printf '\007one.txt'; cat "$z"; } > "$out/corpus_zip/$(basename "$z")"
done
printf 'print 1\r\nprint 2\n\r#x\n' > "$out/corpus_reader/seed"
cd "$out"
./fuzz_zip -max_total_time="$seconds" -max_len=300000 -rss_limit_mb=2048 corpus_zip
./fuzz_reader -max_total_time="$seconds" -max_len=20000 corpus_reader
