#!/bin/bash
# Brenok under a real xboard with a book it built from pgn-extract's opening
# collection (eco.pgn): the match of xboard_match.sh, in which Brenok must
# play its first moves from the book, still with no protocol fault.
#
# usage: xboard_book_match.sh BRENOK [WORK_DIR]
# Exits 77 (skipped) when eco.pgn is missing and cannot be installed.

set -u

engine=${1:?usage: xboard_book_match.sh BRENOK [WORK_DIR]}
work=${2:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)
case $engine in
  /*) ;;
  *) engine=$PWD/$engine ;;
esac

eco=/usr/share/pgn-extract/eco.pgn
if [ ! -r "$eco" ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  mkdir -p "$work"
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends pgn-extract \
    >"$work/apt.log" 2>&1
fi
if [ ! -r "$eco" ]; then
  echo "SKIP: $eco is missing and could not be installed"
  exit 77
fi

rm -rf "$work/book"
mkdir -p "$work/book"
(cd "$work/book" &&
  printf 'book.bin create %s 40\nquit\n' "$eco" |
  BRENOK_BOOK_PATH=. BRENOK_LOG_PATH=. "$engine" >build.out 2>&1)
if ! grep -q 'book contains' "$work/book/build.out" || [ ! -s "$work/book/book.bin" ]; then
  echo "FAIL: the book could not be built from $eco"
  tail -5 "$work/book/build.out"
  exit 1
fi
grep -E 'parsed|unique positions' "$work/book/build.out" | sed 's/^/  book: /'

XBOARD_MATCH_BOOK=$work/book/book.bin exec "$here/xboard_match.sh" "$engine" "$work/match"
