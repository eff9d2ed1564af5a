// quorvane_tuner play OPENINGS GAMES.txt COUNT SEED DEPTH
// quorvane_tuner tune GAMES.txt eval_weights.cpp THREADS ROUNDS
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/startup.h"
#include "tuner.h"

// Sets up the engine's tables, then hands over to selfPlay or tuneWeights and returns its result
// as the exit status. The argument counts include the program name, so play takes five arguments
// after its own word and tune four.
int main(int argc, char** argv) {
  initCoreTables();
  initLateTables();
  if (argc == 7 && std::strcmp(argv[1], "play") == 0)
    return selfPlay(argv[2], argv[3], std::atoi(argv[4]), static_cast<unsigned>(std::atoi(argv[5])),
                    std::atoi(argv[6]));
  if (argc == 6 && std::strcmp(argv[1], "tune") == 0)
    return tuneWeights(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
  std::fprintf(stderr,
               "usage: quorvane_tuner play OPENINGS GAMES.txt COUNT SEED DEPTH\n"
               "       quorvane_tuner tune GAMES.txt eval_weights.cpp THREADS ROUNDS\n");
  return 2;
}
