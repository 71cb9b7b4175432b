// The brenok program: start-up in its fixed order, then the game loop.
#include <cstdio>

#include "frontend/exit.h"
#include "frontend/game_loop.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/new_game.h"
#include "frontend/output.h"
#include "frontend/startup.h"
#include "platform/console.h"
#include "search/search_block.h"

int main(int argc, char** argv) {
  // An interface that closes its end must stop the program through the end
  // of its input, not through a signal on the next line written.
  IgnoreBrokenPipeSignal();
  ReadEnvironmentPaths();
  if (InterfaceAnnounced(argc, argv)) {
    // The interface waits for the feature list; interface mode itself starts
    // with the "xboard" command of the second pass.
    PrintMasked(4095, "feature done=0\n");
    xboard_done = 0;
  }
  if (!SetUpRootBlock()) {
    printf("*** Cannot allocate %zu bytes of memory\n", sizeof(SearchBlock));
    StopThreadsAndExit(1);
  }
  input_stream = stdin;
  // Directories and the log number must be known before SetUpEngine opens
  // its files; every other command needs the initialised engine.
  RunArgumentPass(argc, argv, 1);
  RunRcFilePass(1);
  SetUpEngine();
  RunArgumentPass(argc, argv, 2);
  initialized = 1;
  moves_played = 0;
  RunRcFilePass(2);
  input_stream = stdin;
  PrintBanner();
  SaveNewGameSettings();
  LoadDefaultPersonality();
  GameLoop();
}
