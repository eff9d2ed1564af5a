// Types of the node API of the quorvane package.
export interface EngineOptions {
  /** The build with search threads (default: where node has SharedArrayBuffer). */
  threads?: boolean;
  /** 'uci' (default) or 'xboard'. */
  protocol?: 'uci' | 'xboard';
  /** The whole command line instead of the protocol's, e.g. ['--uci', '--hash', '64']. */
  args?: string[];
  /** false: start without the opening book. */
  book?: boolean;
  /** Called with each line of standard output, without its line end. */
  onLine?: (line: string) => void;
  /** Called with each line of standard error (default: node's standard error). */
  onErrorLine?: (line: string) => void;
}

export interface Engine {
  readonly threads: boolean;
  /** Sends one input line, without its line end. */
  send(line: string): void;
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
