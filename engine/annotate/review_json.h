// The review as JSON, one line per game on standard output ("--json"), for
// programs: the npm package's analyseGame and the page read it.
//
// A game that was read:
//   {"game":1,"file":"a.pgn","ok":true,"moves":[M...],"final":P,
//    "summary":{"white":S,"black":S},"pgn":"the annotated game"}
// with each move M = {"ply":0,"san":"e4","uci":"e2e4","fen":"(before it)",
//   "eval":E,"class":null|"inaccuracy"|"mistake"|"blunder","loss":0.0123,
//   "bestMove":"d4","bestMoveUci":"d2d4","bestLine":["d4",...],
//   "bestLineUci":["d2d4",...],"bestEval":E,"depth":10,"nodes":12345}
// (eval: after the move; bestEval, depth, nodes: the search of the position
// before it), P = {"fen","eval","depth","nodes"} the last position, E =
// {"cp":34} or {"mate":3} from white's view (mate in moves, negative when
// black mates, 0 when the side to move is mated), S = {"moves","inaccuracies",
// "mistakes","blunders","averageLoss"} (losses in points, 0 to 1).
// A game that could not be read:
//   {"game":3,"file":null,"ok":false,"line":31,"error":"illegal move Bxe8",
//    "pgn":"the game as read"}
#pragma once

// file: the input's name, nullptr for standard input. annotated: the
// annotated PGN fitted (writeAnnotatedGame).
void printReviewJson(const char* file, bool annotated);
void printFailedGameJson(const char* file);
