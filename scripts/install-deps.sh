#!/usr/bin/env bash
# Installs from Debian's packages what a build needs, when it is missing; does
# nothing on a machine that already has it all.
#
#   scripts/install-deps.sh engine   what building the engine needs
#   scripts/install-deps.sh test     that, and what the tests need
set -euo pipefail

what="${1:-test}"
missing=()

need_command() {  # need_command <command> <package>: also looks in /usr/games
  command -v "$1" >/dev/null 2>&1 || [ -x "/usr/games/$1" ] || missing+=("$2")
}
need_file() {  # need_file <path> <package>
  [ -e "$1" ] || missing+=("$2")
}

# The engine: a C++20 compiler, CMake and make.
need_command g++ g++
need_command cmake cmake
need_command make make

if [ "$what" = test ]; then
  need_file /usr/include/gtest/gtest.h libgtest-dev
  # The test builds use Ninja, which overlaps the test programs' compiling
  # with the engine's.
  need_command ninja ninja-build
  # The fuzz targets are built with clang and its libFuzzer runtime.
  need_command clang++ clang
  compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
    missing+=(libclang-rt-14-dev)
  # The savegame interop test reads the engine's PGN with pgn-extract.
  need_command pgn-extract pgn-extract
  # Annotated output is read by the programs it is written for: the page by a
  # browser (its screenshot decoded with zlib), the document by pdflatex with
  # chess.sty (texlive-games), the times fonts and a4wide.
  need_command chromium chromium
  need_file /usr/include/zlib.h zlib1g-dev
  need_command pdflatex texlive-latex-base
  need_file /usr/share/texlive/texmf-dist/tex/latex/chess/chess.sty texlive-games
  need_file /usr/share/texlive/texmf-dist/tex/latex/a4wide/a4wide.sty texlive-latex-extra
  need_file /usr/share/texlive/texmf-dist/fonts/tfm/adobe/times/ptmr8t.tfm texlive-fonts-recommended
  # The real-interface test plays matches under xboard, on a virtual display,
  # against a peer engine.
  need_command xboard xboard
  need_command Xvfb xvfb
  need_command hoichess hoichess
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
