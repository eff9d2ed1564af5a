// Prints the weight table as the source file engine/modern/eval_weights.cpp.
#include <cstdio>

#include "modern/eval_weights.h"
#include "tuner.h"

namespace {
// Prints the current weights as C++ source, walking evalWeightGroups and writing each group as a
// designated initialiser made of S(middle game, endgame) pairs. The layout follows the group's
// size: a bare value, an 8 by 8 board or a one-line list.
void printPair(FILE* out, Score s) { std::fprintf(out, "S(%d, %d)", mgOf(s), egOf(s)); }
}  // namespace

bool writeWeights(const char* path) {
  FILE* out = std::fopen(path, "w");
  if (!out) return false;
  std::fprintf(out,
               "// The modern evaluation's weights (the table of eval_weights.h). The tuner\n"
               "// (tools/tuner) prints this file anew from fitted weights.\n"
               "#include \"modern/eval_weights.h\"\n\n// clang-format off\nEvalWeights evalWeights = {\n");
  // Groups must come in the member order of EvalWeights, as C++ rejects designated initialisers
  // out of order.
  for (const EvalWeightGroup& g : evalWeightGroups) {
    if (g.count == 1) {
      std::fprintf(out, "    .%s = ", g.name);
      printPair(out, *g.first);
      std::fprintf(out, ",\n");
    } else if (g.count == 64) {
      std::fprintf(out, "    .%s =\n        {\n", g.name);
      for (int rank = 0; rank < 8; rank++) {
        std::fprintf(out, "            ");
        for (int file = 0; file < 8; file++) {
          printPair(out, g.first[rank * 8 + file]);
          std::fprintf(out, file < 7 ? ", " : ",\n");
        }
      }
      std::fprintf(out, "        },\n");
    } else {
      std::fprintf(out, "    .%s = {", g.name);
      for (int i = 0; i < g.count; i++) {
        printPair(out, g.first[i]);
        std::fprintf(out, i + 1 < g.count ? ", " : "},\n");
      }
    }
  }
  std::fprintf(out, "};\n// clang-format on\n");
  // Buffered text may reach the disk only at closing, so a failure here also counts as a failed
  // write.
  return std::fclose(out) == 0;
}
