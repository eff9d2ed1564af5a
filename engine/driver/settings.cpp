// Definitions of the driver settings with their values at program start.
#include "driver/settings.h"

int engineSide = -1;
int maxDepth = DEFAULT_MAX_DEPTH;
const char* const startFen = "rnbqkbnr/pppppppp/////PPPPPPPP/RNBQKBNR w KQkq - 0 1";
int engineClock = 30000;
int levelBaseMinutes = 5;
int postThinking = 1;
int ponderEnabled = 0;
int pondering = 0;
Move ponderMove = 0;
int levelMoves = 0;
int levelIncrement = 0;
int fixedMoveTime = 0;
int bookActive = 0;
char pendingLine[LINE_BUF];
