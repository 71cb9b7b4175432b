#!/bin/bash
# Brenok against a peer engine under a real xboard: short games at a fast
# time control, with pondering off and on. Every game must end with a result
# played out on the board: no game may be lost on time or forfeited (an
# invalid move, a false claim) by either side, and Brenok must print no
# protocol error. xboard calls every flag that falls, and the user's
# ~/.xboardrc is left as it was.
#
# usage: xboard_match.sh BRENOK [WORK_DIR]
# With XBOARD_MATCH_BOOK naming a book file, Brenok plays with it as its
# book.bin and must play book moves in the match.
# With XBOARD_MATCH_POSITIONS naming a file of FEN lines, the games start
# from its line XBOARD_MATCH_POSITION_INDEX (default 1); XBOARD_MATCH_ARGS
# are given to Brenok as command-line arguments (commands, such as "egtb").
# Installs xboard, Xvfb and the peer engine (Debian packages) when they are
# missing; exits 77 (skipped) when they cannot be had. Ends only the
# processes it started.

set -u

engine=${1:?usage: xboard_match.sh BRENOK [WORK_DIR]}
work=${2:-$(mktemp -d)}
games=${XBOARD_MATCH_GAMES:-2}
time_control=${XBOARD_MATCH_TC:-0:10}
increment=${XBOARD_MATCH_INC:-0.1}
# One match of $games games must end well inside the test's own time limit.
match_limit=${XBOARD_MATCH_LIMIT:-120}
book=${XBOARD_MATCH_BOOK:-}
positions=${XBOARD_MATCH_POSITIONS:-}
position_index=${XBOARD_MATCH_POSITION_INDEX:-1}
engine_args=${XBOARD_MATCH_ARGS:-}

case $engine in
  /*) ;;
  *) engine=$PWD/$engine ;;
esac
if [ ! -x "$engine" ]; then
  echo "FAIL: no engine program at $engine"
  exit 1
fi

# Debian puts xboard and the engines in /usr/games.
case ":$PATH:" in
  *:/usr/games:*) ;;
  *) PATH=$PATH:/usr/games ;;
esac

peer=""
find_peer() {
  # Fair-Max stops answering once told its opponent is a computer, which
  # xboard does in every match, so it is no peer here.
  for candidate in /usr/games/hoichess; do
    if [ -x "$candidate" ]; then
      peer=$candidate
      return 0
    fi
  done
  return 1
}

have_tools() { command -v xboard >/dev/null && command -v Xvfb >/dev/null && find_peer; }

if ! have_tools; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    mkdir -p "$work"
    apt-get install -y --no-install-recommends xboard xvfb hoichess >"$work/apt.log" 2>&1 ||
      { apt-get update >>"$work/apt.log" 2>&1 &&
          apt-get install -y --no-install-recommends xboard xvfb hoichess >>"$work/apt.log" 2>&1; }
  fi
  if ! have_tools; then
    echo "SKIP: xboard, Xvfb or a peer engine is missing and could not be installed"
    exit 77
  fi
fi
mkdir -p "$work"

xvfb_pid=""
xboard_pid=""

# The engines are xboard's children; they are ended by their own id, and
# only when xboard had to be stopped.
stop_xboard() {
  [ -n "$xboard_pid" ] || return 0
  if kill -0 "$xboard_pid" 2>/dev/null; then
    local children
    children=$(ps -o pid= --ppid "$xboard_pid" 2>/dev/null)
    kill "$xboard_pid" 2>/dev/null
    for child in $children; do kill "$child" 2>/dev/null; done
    sleep 1
    kill -9 "$xboard_pid" 2>/dev/null
    for child in $children; do kill -9 "$child" 2>/dev/null; done
  fi
  wait "$xboard_pid" 2>/dev/null
  xboard_pid=""
}

cleanup() {
  stop_xboard
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A display no other server holds.
display=""
for number in $(seq 90 140); do
  if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$number" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -e "/tmp/.X11-unix/X$number" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
      display=":$number"
      break
    fi
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  fi
done
if [ -z "$display" ]; then
  echo "FAIL: no X display could be started"
  exit 1
fi

failures=0
fail() {
  echo "FAIL ($1): $2"
  failures=$((failures + 1))
}

# Checks one match's PGN for games without a result and for games that
# ended on time or by a forfeit (xboard's termination comments, as it writes
# them: "White wins on time", "Xboard: Forfeit due to invalid move: ...",
# "False win claim: ...", and "xboard exit" for a game cut off unfinished);
# prints one line per game.
check_games() {
  local label=$1 pgn=$2
  awk -v label="$label" -v want="$games" '
    function finish(   text) {
      if (!in_game) return
      # The last brace comment of the move text is the termination; the text
      # is joined first, as a comment may be wrapped over two lines.
      comment = ""
      text = moves
      while (match(text, /\{[^}]*\}/)) {
        comment = substr(text, RSTART, RLENGTH)
        text = substr(text, RSTART + RLENGTH)
      }
      printf "  %s game %d: %s-%s %s %s\n", label, count, white, black, result, comment
      if (result !~ /^(1-0|0-1|1\/2-1\/2)$/) { print "  BAD: no result"; bad++ }
      if (comment ~ /(on time|time forfeit|[Ff]lag)/) { print "  BAD: a game lost on time"; bad++ }
      if (comment ~ /([Ff]orfeit|[Ii]llegal|[Ii]nvalid|[Ff]alse)/) {
        print "  BAD: a game forfeited by a protocol fault"; bad++
      }
      if (comment ~ /xboard exit/) { print "  BAD: a game cut off unfinished"; bad++ }
      in_game = 0
    }
    /^\[Event / { finish(); in_game = 1; count++; white = ""; black = ""; result = ""; moves = "" }
    /^\[White / { white = $0; sub(/^\[White "/, "", white); sub(/"\]$/, "", white) }
    /^\[Black / { black = $0; sub(/^\[Black "/, "", black); sub(/"\]$/, "", black) }
    /^\[Result / { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result) }
    /^[^[]/ { moves = moves " " $0 }
    END {
      finish()
      if (count != want) { printf "  BAD: %d games recorded, %d played\n", count, want; bad++ }
      exit bad ? 1 : 0
    }
  ' "$pgn"
}

# xboard's last line "final score W-L-D" must count every game of the match:
# a game left without a result is in none of the three.
check_score() {
  local score=$1
  local counts
  counts=$(echo "$score" | sed -n 's/.*final score \([0-9]*\)-\([0-9]*\)-\([0-9]*\).*/\1 \2 \3/p')
  if [ -z "$counts" ]; then
    echo "  the final score cannot be read"
    return 1
  fi
  set -- $counts
  if [ $(($1 + $2 + $3)) -ne "$games" ]; then
    echo "  the final score counts $(($1 + $2 + $3)) games of $games"
    return 1
  fi
  return 0
}

# The user's xboard settings file: xboard takes the home folder from the
# user's account, not from $HOME.
settings_file=$(getent passwd "$(id -u)" | cut -d: -f6)
settings_file=${settings_file:-$HOME}/.xboardrc

# A checksum of the user's xboard settings file, "absent" when there is none.
settings_sum() {
  if [ -e "$settings_file" ]; then
    cksum <"$settings_file"
  else
    echo absent
  fi
}

# Lines Brenok sent that an interface reads as a protocol fault ("Error
# (...)", "Illegal move" for a legal move, answers meant for a console), the
# engine's own "ERROR" diagnostics (each one a fault found by the engine
# itself), and any bell character on the interface stream.
check_protocol() {
  local debug=$1 status=0
  local sent faults
  sent=$(grep -a -E '<first *:' "$debug")
  faults=$(echo "$sent" | grep -a -E '(Error|Illegal move|illegal|unrecognized|unknown command|command not legal)' | head -5)
  if [ -n "$faults" ]; then
    echo "$faults" | sed 's/^/  protocol: /'
    status=1
  fi
  faults=$(echo "$sent" | grep -a -E 'ERROR' | sed 's/^[0-9]* <first *: //' | sort | uniq -c | sort -rn | head -5)
  if [ -n "$faults" ]; then
    echo "$faults" | sed 's/^/  diagnostic: /'
    status=1
  fi
  if echo "$sent" | grep -q -a $'\a'; then
    echo "  a bell character reached the interface"
    status=1
  fi
  return $status
}

run_match() {
  local label=$1 ponder=$2
  local dir=$work/$label
  rm -rf "$dir"
  mkdir -p "$dir"
  echo "match $label: $games games at $time_control+$increment, pondering $ponder"
  # Brenok's book and logs live in its working directory.
  [ -n "$book" ] && cp "$book" "$dir/book.bin"
  local start=()
  [ -n "$positions" ] && start=(-loadPositionFile "$positions" -loadPositionIndex "$position_index")
  # xboard would write this run's settings (its game file, its folders)
  # into the user's ~/.xboardrc on exit, and without calling flags a game
  # whose clock runs out would go on until the match limit.
  local settings_before
  settings_before=$(settings_sum)
  DISPLAY=$display xboard -noGUI -fcp "$engine${engine_args:+ $engine_args}" -fd "$dir" \
    -scp "$peer" -sd "$dir" "${start[@]}" \
    -matchGames "$games" -tc "$time_control" -inc "$increment" -ponderNextMove "$ponder" \
    -saveGameFile "$dir/games.pgn" -xexit -debugMode true -nameOfDebugFile "$dir/debug.txt" \
    -saveSettingsOnExit false -autoCallFlag true \
    >"$dir/xboard.out" 2>&1 &
  xboard_pid=$!
  local waited=0
  while kill -0 "$xboard_pid" 2>/dev/null && [ "$waited" -lt "$match_limit" ]; do
    sleep 1
    waited=$((waited + 1))
  done
  if kill -0 "$xboard_pid" 2>/dev/null; then
    fail "$label" "the match did not end within $match_limit seconds"
    stop_xboard
  else
    wait "$xboard_pid" 2>/dev/null
    xboard_pid=""
  fi
  local score
  score=$(grep -a -E 'final score' "$dir/xboard.out" | tail -1)
  if [ -n "$score" ]; then
    echo "  $score"
    check_score "$score" || fail "$label" "the final score does not count every game"
  else
    fail "$label" "xboard printed no final score"
    tail -5 "$dir/xboard.out" | sed 's/^/  xboard: /'
  fi
  if [ -s "$dir/games.pgn" ]; then
    check_games "$label" "$dir/games.pgn" || fail "$label" "a game ended badly"
  else
    fail "$label" "no games were saved"
  fi
  if [ -n "$book" ]; then
    local played
    played=$(cat "$dir"/log.* 2>/dev/null | grep -a -c '^               book   0.0s')
    echo "  book moves played by Brenok: $played"
    [ "$played" -gt 0 ] || fail "$label" "Brenok played no move from its book"
  fi
  # A change that names this match's folder is xboard's own save of this
  # run; another program (an xboard the user ran meanwhile) may change the
  # file too, which is no fault of the test.
  if [ "$(settings_sum)" != "$settings_before" ]; then
    if grep -q -F "$dir/" "$settings_file" 2>/dev/null; then
      fail "$label" "xboard saved this match's settings into $settings_file"
    else
      echo "  note: $settings_file was changed during the match, not by it"
    fi
  fi
  if [ -s "$dir/debug.txt" ]; then
    check_protocol "$dir/debug.txt" || fail "$label" "Brenok sent a protocol fault"
  else
    fail "$label" "xboard wrote no debug file"
  fi
}

run_match ponder-off false
run_match ponder-on true

if [ "$failures" -ne 0 ]; then
  echo "FAILED: $failures problem(s); the games, xboard's output and the protocol logs are in $work"
  exit 1
fi
echo "PASSED: every game ended with a result on the board, with no time loss, forfeit or protocol fault"
exit 0
