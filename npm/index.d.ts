// Types of the node API of the quorvane package.
export interface EngineOptions {
  /** The build with search threads (default: where node has SharedArrayBuffer). */
  threads?: boolean;
  /** 'uci' (default) or 'xboard'. */
  protocol?: 'uci' | 'xboard';
  /** The whole command line instead of the protocol's, e.g. ['--uci', '--hash', '64']. */
  args?: string[];
  /** The search to think with: 'classic' (the default) or 'modern' (the UCI option Search then starts from it). */
  search?: 'classic' | 'modern';
  /** false: start without the opening book. */
  book?: boolean;
  /** Called with each line of standard output, without its line end. */
  onLine?: (line: string) => void;
  /** Called with each line of standard error (default: node's standard error). */
  onErrorLine?: (line: string) => void;
  /** Files the engine can open by these names, e.g. { '/game.pgn': bytes } for ['annotate', '/game.pgn']. */
  files?: Record<string, Uint8Array>;
}

export interface Engine {
  readonly threads: boolean;
  /** Sends one input line, without its line end. */
  send(line: string): void;
  /** Sends the line if the engine's input has room for it now; false (nothing sent) otherwise. */
  offer(line: string): boolean;
  /** Adds a listener of output lines; returns a function that removes it. */
  onLine(listener: (line: string) => void): () => void;
  /** The next output line that equals a string (or begins with it and a blank), matches a RegExp or passes a test. */
  nextLine(test: string | RegExp | ((line: string) => boolean)): Promise<string>;
  /** Ends the input, as when standard input closes. */
  end(): void;
  /** The exit status once the engine has ended. */
  readonly exited: Promise<number>;
}

export function startEngine(options?: EngineOptions): Engine;

/** An evaluation from white's side: centipawns, or a mate in moves (negative: black mates; 0: the side to move is mated). */
export type Evaluation = { cp: number } | { mate: number };

export interface ReviewedMove {
  ply: number;
  san: string;
  uci: string;
  /** The position before the move. */
  fen: string;
  /** After the move. */
  eval: Evaluation;
  class: null | 'inaccuracy' | 'mistake' | 'blunder';
  /** Expected score the mover lost, 0 to 1. */
  loss: number;
  /** The engine's best move in the position before, and its line (SAN and UCI). */
  bestMove: string | null;
  bestMoveUci: string | null;
  bestLine: string[];
  bestLineUci: string[];
  /** The evaluation of the position before (its best move's). */
  bestEval: Evaluation;
  depth: number;
  nodes: number;
}

export interface SideSummary {
  moves: number;
  inaccuracies: number;
  mistakes: number;
  blunders: number;
  /** Average expected score lost per move, 0 to 1. */
  averageLoss: number;
}

export interface GameReview {
  moves: ReviewedMove[];
  /** The last position. */
  final: { fen: string; eval: Evaluation; depth: number; nodes: number };
  summary: { white: SideSummary; black: SideSummary };
  /** The annotated game, as quorvane annotate writes it. */
  pgn: string;
}

export interface ReviewOptions {
  /** Search each position to this depth (1 to 63) ... */
  depth?: number;
  /** ... or this many milliseconds (default 1000). */
  movetime?: number;
  /** The search to review with: 'classic' (the default) or 'modern'. */
  search?: 'classic' | 'modern';
  /** Search threads (the review is then no longer the same from run to run). */
  threads?: number;
  /** Hash tables in megabytes. */
  hash?: number;
  /** Called as the first game's positions are searched: (move, moves). */
  onProgress?: (move: number, moves: number) => void;
}

/** Reviews the first game of the PGN text as `quorvane annotate --json` does; rejects with "game 1, line L: reason" for a game that cannot be read. */
export function analyseGame(pgn: string, options?: ReviewOptions): Promise<GameReview>;
