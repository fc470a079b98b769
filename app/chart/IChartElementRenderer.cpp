#include "IChartElementRenderer.h"

#include "StringUtils.h"

void IChartElementRenderer::getTitles(std::wstring& title, std::wstring& subtitle,
                                      IChartElement* element, units::UnitConverter* units) {
  title = element ? convertUtf8ToWString(element->getIndicatedLabel(false, units)) : L"";
  subtitle.clear();
}
