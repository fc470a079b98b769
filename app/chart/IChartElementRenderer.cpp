/*
 * Holds the default answers of a renderer. The three run filters share one loop that puts the
 * per-element question to each listed entry, so a renderer that overrides only the per-element
 * function gets matching run answers. One that also overrides a filter must keep the two in step.
 */
#include "IChartElementRenderer.h"

#include "StringUtils.h"

void IChartElementRenderer::getTitles(std::wstring& title, std::wstring& subtitle,
                                      IChartElement* element, units::UnitConverter* units) {
  // Takes the short label (full is false); a null element leaves both strings empty.
  title = element ? convertUtf8ToWString(element->getIndicatedLabel(false, units)) : L"";
  subtitle.clear();
}

namespace {
// The per-element answers for a run, with the bytes copied: a renderer may write to them.
template <class Ask>
void askEach(const IChartElementRenderer::StaticRun& run, uint8_t* answers, Ask ask) {
  for (size_t k = 0; k < run.count; ++k) {
    // p is a position in the leaf, not in the run: with entries {2, 5} the second pass reads bytes
    // 15 to 17 and writes answers[5], and unlisted slots stay untouched.
    const uint32_t p = run.entries[k];
    const uint8_t* b = run.staticBytes + 3 * size_t(p);
    char bytes[3] = {char(b[0]), char(b[1]), char(b[2])};
    answers[p] = ask(run.chartIndices[p], bytes) ? 1 : 0;
  }
}
}  // namespace

void IChartElementRenderer::filterPotentiallyRenderable(Map2D* map, const StaticRun& run,
                                                        uint8_t* answers) {
  askEach(run, answers,
          [&](int index, char* bytes) { return isPotentiallyRenderable(index, map, bytes); });
}

void IChartElementRenderer::filterPotentiallyRenderable3D(Map3D* map3D, const StaticRun& run,
                                                          uint8_t* answers) {
  askEach(run, answers,
          [&](int index, char* bytes) { return isPotentiallyRenderable3D(index, map3D, bytes); });
}

void IChartElementRenderer::filterMay2DMapPotentiallyChange(Map2D* map, const StaticRun& run,
                                                            double oldAltitude,
                                                            double newAltitude,
                                                            uint8_t* answers) {
  askEach(run, answers, [&](int, char* bytes) {
    return may2DMapPotentiallyChange(map, bytes, oldAltitude, newAltitude);
  });
}
