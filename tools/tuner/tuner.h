// The evaluation tuner of the modern search (built on request: the CMake
// target quorvane_tuner): self-play games to tune on, and Texel's method,
// which fits the weights so that a sigmoid of the evaluation predicts the
// games' results.
#pragma once

// Plays games against itself and appends them to outPath (self_play.cpp).
int selfPlay(const char* openingsPath, const char* outPath, int games, unsigned seed, int depth);

// Fits the weights to the games of gamesPath with threads threads and
// writes the weight table's source to outPath (texel.cpp).
int tuneWeights(const char* gamesPath, const char* outPath, int threads, int rounds);

// Writes the weight table in eval_weights.cpp's own format (weights_writer.cpp).
bool writeWeights(const char* path);
