#!/bin/sh
# Builds the front-end fuzz targets with clang, libFuzzer and AddressSanitizer
# into build-fuzz-front/ (outside the default build).  Usage:
#   fuzz/build_frontend.sh && build-fuzz-front/fuzz_parser -close_fd_mask=2 \
#     -dict=fuzz/ombrel.dict -max_total_time=300 CORPUS fuzz/seeds
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz-front}
flags="-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer -g -O1"
CC=clang CXX=clang++ cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$out" -j "$(nproc)" --target ombcore builtins
libs="$out/libombcore.a $out/builtins/libbuiltins.a $out/VODizadad/libVODizadad.a \
  $out/DAVarivaz/libDAVarivaz.a $out/unzip/libunzip.a"
# The engine opens the other libraries of the SDL family itself, on first use.
system=$(pkg-config --libs sdl zlib)
for target in fuzz_lexer fuzz_parser; do
  clang++ -std=c++20 -fsanitize=address,fuzzer -fno-omit-frame-pointer -g -O1 \
    -I"$root" -I"$out" "$root/fuzz/$target.cpp" -o "$out/$target" \
    -Wl,--start-group $libs -Wl,--end-group $system -lm
done
echo "built $out/fuzz_lexer $out/fuzz_parser"
