// Outside programs that tests use as peers: found on the path or in Debian's
// /usr/games, installed from Debian's packages when missing.
#pragma once

#include <cstdlib>
#include <string>

inline bool PeerProgramRunnable(const std::string& program) {
  return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}

// The pgn-extract program; empty when it can be neither found nor installed.
inline const std::string& PgnExtract() {
  static const std::string path = [] {
    const char* candidates[] = {"pgn-extract", "/usr/games/pgn-extract"};
    for (const char* c : candidates)
      if (PeerProgramRunnable(c)) return std::string(c);
    std::system(
        "(apt-get install -y -qq --no-install-recommends pgn-extract ||"
        " sudo -n apt-get install -y -qq --no-install-recommends pgn-extract)"
        " >/dev/null 2>&1");
    for (const char* c : candidates)
      if (PeerProgramRunnable(c)) return std::string(c);
    return std::string();
  }();
  return path;
}
