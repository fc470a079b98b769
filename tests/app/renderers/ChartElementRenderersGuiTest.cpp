// The program's renderer table and what every renderer reads of the context.
#include "ChartElementRenderers.h"
#include "RendererEnvironment.h"
#include "RendererTestContext.h"

#include "engine/NullDevice.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ChartElementRenderersGui, OneRendererPerTypeAndNoneBeyond) {
  NullScreen screen;
  RendererTestContext ctx(screen.device);
  for (int type = 0; type < kChartElementRendererCount; ++type)
    EXPECT_NE(ctx.renderer(type), nullptr) << type;
  // A static byte's six type bits can hold up to 63.
  for (int type : {-1, 10, 11, 63, 64}) EXPECT_EQ(ctx.renderer(type), nullptr) << type;
  // A null table yields no renderer instead of being read.
  EXPECT_EQ(rendererOfType(nullptr, 3), nullptr);

  // The array starts uninitialised, so creation has to write every slot. It is separate from the
  // context's own table, which the lookups above use.
  IChartElementRenderer* table[kChartElementRendererCount];
  createChartElementRenderers(&ctx, table);
  for (IChartElementRenderer* r : table) EXPECT_NE(r, nullptr);
  deleteChartElementRenderers(table);
  for (IChartElementRenderer* r : table) EXPECT_EQ(r, nullptr);
}

TEST(ChartElementRenderersGui, StyleOutsideTheTablesReadsAsDark) {
  NullScreen screen;
  RendererTestContext ctx(screen.device);
  // Built once, before the styles are set: the environment has to read the style from the context
  // at each call for the later values to show.
  RendererEnvironment env(&ctx);
  for (int style : {0, 1, 2}) {
    ctx.setStyle2D(style);
    EXPECT_EQ(env.getStyle2D(), style);
  }
  // Styles out of range fall back to 0 and are not clamped, so 3 does not read as 2.
  for (int style : {-1, 3, 255}) {
    ctx.setStyle2D(style);
    EXPECT_EQ(env.getStyle2D(), 0) << style;
  }
  EXPECT_FALSE(env.isProcedureTarget(0));
  EXPECT_EQ(env.getUnitConverter(), &ctx.units);
  env.writeLog("Small obstacle");
  EXPECT_EQ(ctx.log.back(), "Small obstacle");
}
