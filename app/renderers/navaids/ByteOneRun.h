#ifndef BYTEONERUN_H_INCLUDED
#define BYTEONERUN_H_INCLUDED

#include "IChartElementRenderer.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// The batch pre-filter of a renderer whose rule on the static bytes reads only byte 1 and, of
// the chart index, only whether it is negative (a user element) or the flight plan's target
// (target): within one run the map's state holds still, so each of the 3 x 256 different
// questions is put to one(index, bytes), the per-element rule, once, and the rest are looked
// up. The answers are the per-element ones.
template <class One>
void answerByByteOne(const IChartElementRenderer::StaticRun& run, std::optional<int> target,
                     uint8_t* answers, One one) {
  uint8_t known[3][256] = {};  // 0: not asked yet, 1: rejected, 2: passes
  for (size_t k = 0; k < run.count; ++k) {
    const uint32_t p = run.entries[k];
    const uint8_t* b = run.staticBytes + 3 * size_t(p);
    const int index = run.chartIndices[p];
    const int kind = target && index == *target ? 2 : index < 0 ? 1 : 0;
    uint8_t& answer = known[kind][b[1]];
    if (!answer) {
      char bytes[3] = {char(b[0]), char(b[1]), char(b[2])};
      answer = one(index, bytes) ? 2 : 1;
    }
    answers[p] = uint8_t(answer - 1);
  }
}

#endif
