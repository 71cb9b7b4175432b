#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages, when it is
# missing. Does nothing on a machine that already has it all.
set -euo pipefail

missing=()
command -v g++ >/dev/null 2>&1 || missing+=(g++)
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v make >/dev/null 2>&1 || missing+=(make)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
# The savegame interop test reads the engine's PGN with it; Debian puts it in /usr/games.
command -v pgn-extract >/dev/null 2>&1 || [ -x /usr/games/pgn-extract ] || missing+=(pgn-extract)
# The real-interface test plays matches under xboard, on a virtual display,
# against a peer engine.
command -v xboard >/dev/null 2>&1 || [ -x /usr/games/xboard ] || missing+=(xboard)
command -v Xvfb >/dev/null 2>&1 || missing+=(xvfb)
command -v hoichess >/dev/null 2>&1 || [ -x /usr/games/hoichess ] || missing+=(hoichess)

if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
