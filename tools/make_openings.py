#!/usr/bin/env python3
"""Writes the openings file of uci_match.py: the distinct move lines of the
opening book (quorbook.pgn), turned from algebraic notation into coordinate
moves with the arbiter's legal-move list, one opening per line.

Usage: make_openings.py [--book quorbook.pgn] [--out tools/openings.txt]
"""
import argparse
import os
import re
import sys

import uci_match

PIECES = "NBRQK"


def board_of(fen):
    """Square name -> piece letter of a FEN's placement."""
    squares = {}
    for r, row in enumerate(fen.split()[0].split("/")):
        f = 0
        for c in row:
            if c.isdigit():
                f += int(c)
            else:
                squares["abcdefgh"[f] + str(8 - r)] = c
                f += 1
    return squares


def coordinate_move(san, fen, legal):
    """The legal coordinate move that the algebraic move names, or None."""
    san = san.rstrip("+#!?")
    white = fen.split()[1] == "w"
    if san in ("O-O", "O-O-O"):
        rank = "1" if white else "8"
        move = "e" + rank + ("g" if san == "O-O" else "c") + rank
        return move if move in legal else None
    m = re.fullmatch(r"([NBRQK]?)([a-h]?)([1-8]?)x?([a-h][1-8])(?:=?([NBRQ]))?", san)
    if not m:
        return None
    piece, from_file, from_rank, to, promotion = m.groups()
    squares = board_of(fen)
    found = [mv for mv in legal
             if mv[2:4] == to and squares.get(mv[:2], "").upper() == (piece or "P")
             and mv[0].startswith(from_file) and mv[1].startswith(from_rank)
             and mv[4:] == (promotion or "").lower()]
    return found[0] if len(found) == 1 else None


def main():
    root = os.path.dirname(uci_match.TOOLS)
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--book", default=os.path.join(root, "quorbook.pgn"))
    ap.add_argument("--out", default=uci_match.DEFAULT_OPENINGS)
    args = ap.parse_args()
    lines = []
    for text in open(args.book):
        if text[:2] == "1." and text.rstrip().endswith("*") and text not in lines:
            lines.append(text)
    arbiter = uci_match.Arbiter()
    out = ["# Openings for uci_match.py, one per line in coordinate moves: the distinct",
           "# lines of quorbook.pgn, made by tools/make_openings.py."]
    try:
        for text in lines:
            moves = []
            for san in re.sub(r"\d+\.", " ", text).split()[:-1]:
                fen, _, legal = arbiter.position(moves)
                move = coordinate_move(san, fen, legal)
                if move is None:
                    print("cannot read %s in: %s" % (san, text.strip()))
                    return 1
                moves.append(move)
            out.append(" ".join(moves))
    finally:
        arbiter.engine.close()
    with open(args.out, "w") as f:
        f.write("\n".join(out) + "\n")
    print("%d openings in %s" % (len(out) - 2, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
