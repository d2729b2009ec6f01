#!/bin/sh
# Removes what "make install" put under $DESTDIR$PREFIX.  The list of files
# comes from installing the same build into a scratch directory, so it
# always matches the install rules, whatever was installed before.  Empty
# directories are removed only where they are the run-time's own (a path
# component beginning with "ombrel"); shared ones such as bin stay.
# usage: [DESTDIR=dir] uninstall.sh <build dir> <prefix>
set -e
BUILD=${1:?usage: uninstall.sh <build dir> <prefix>}
PREFIX=${2:?usage: uninstall.sh <build dir> <prefix>}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
root=$stage$PREFIX
cd "$root"
find . ! -type d | sort | while read -r f; do
  target=$DESTDIR$PREFIX/${f#./}
  if [ -e "$target" ] || [ -L "$target" ]; then
    rm -f "$target"
    echo "-- Removed: $target"
  fi
done
find . -depth -type d | while read -r d; do
  case /${d#./}/ in
    */ombrel*) rmdir "$DESTDIR$PREFIX/${d#./}" 2>/dev/null || true ;;
  esac
done
