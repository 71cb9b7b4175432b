#!/bin/bash
# Brenok with tables of its own generator under a real xboard: from won KQK,
# KRK and KBNK positions, with pondering off and on, Brenok (White) must mate
# the peer engine in no more moves than the tables give, and never let the
# win slip into a draw; the match of xboard_match.sh, with its checks of
# results, time and protocol, runs each game.
#
# usage: xboard_tables_match.sh BRENOK BRENOK_TBGEN [WORK_DIR]

set -u

engine=${1:?usage: xboard_tables_match.sh BRENOK BRENOK_TBGEN [WORK_DIR]}
tbgen=${2:?usage: xboard_tables_match.sh BRENOK BRENOK_TBGEN [WORK_DIR]}
work=${3:-$(mktemp -d)}
match=$(cd "$(dirname "$0")/../frontend" && pwd)/xboard_match.sh
case $engine in
  /*) ;;
  *) engine=$PWD/$engine ;;
esac

rm -rf "$work"
mkdir -p "$work/tables"
if ! "$tbgen" "$work/tables" kqk krk kbnk >"$work/tbgen.out" 2>&1; then
  echo "FAIL: the tables could not be generated"
  tail -5 "$work/tbgen.out"
  exit 1
fi
sed 's/^/  tables: /' "$work/tbgen.out"
export BRENOK_TB_PATH=$work/tables

# White to move and win in each.
positions=(
  "8/8/8/3k4/8/8/8/4K1Q1 w - - 0 1"
  "8/8/8/4k3/8/8/8/KR6 w - - 0 1"
  "8/8/8/4k3/8/8/8/KBN5 w - - 0 1"
)

# The moves the tables give White to mate: the last move number of the
# best line "egtb" shows.
table_count() {
  printf 'setboard %s\negtb\nquit\n' "$1" | (cd "$work" && "$engine" egtb 2>&1) |
    grep -a -o '[0-9][0-9]*\. [^ ]*#' | tail -1 | sed 's/\..*//'
}

failures=0
index=0
for fen in "${positions[@]}"; do
  index=$((index + 1))
  limit=$(table_count "$fen")
  if [ -z "$limit" ]; then
    echo "FAIL: the tables give no mate for $fen"
    failures=$((failures + 1))
    continue
  fi
  echo "position $index: $fen (mate in $limit)"
  printf '%s\n' "$fen" >"$work/position-$index.fen"
  XBOARD_MATCH_GAMES=1 XBOARD_MATCH_POSITIONS=$work/position-$index.fen XBOARD_MATCH_ARGS=egtb \
    XBOARD_MATCH_TC=${XBOARD_MATCH_TC:-1:00} XBOARD_MATCH_INC=${XBOARD_MATCH_INC:-0.5} \
    "$match" "$engine" "$work/match-$index" | sed 's/^/  /'
  status=${PIPESTATUS[0]}
  [ "$status" = 77 ] && exit 77
  [ "$status" = 0 ] || failures=$((failures + 1))
  for pgn in "$work/match-$index"/*/games.pgn; do
    # Brenok plays White: a win, and as many moves as the tables allow.
    result=$(grep -a '^\[Result ' "$pgn" | sed 's/^\[Result "//; s/"\]$//')
    white=$(grep -a '^\[White ' "$pgn" | sed 's/^\[White "//; s/"\]$//')
    # The last move number outside the comments (which hold scores).
    moves=$(grep -a -v '^\[' "$pgn" | tr '\n' ' ' | sed 's/{[^}]*}//g' |
      grep -a -o '[0-9][0-9]*\.' | tail -1 | tr -d .)
    echo "  $(basename "$(dirname "$pgn")"): $white as White, $result in ${moves:-0} moves"
    if [[ $white != Brenok* ]] || [ "$result" != "1-0" ] || [ "${moves:-999}" -gt "$limit" ]; then
      echo "  FAIL: Brenok did not mate within the tables' $limit moves"
      failures=$((failures + 1))
    fi
  done
done

if [ "$failures" -ne 0 ]; then
  echo "FAILED: $failures problem(s); the games and logs are in $work"
  exit 1
fi
echo "PASSED: Brenok mated from every position within the tables' count"
exit 0
