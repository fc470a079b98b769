// The wind barb of a station symbol by speed: 5 kt bands centred on each barb's value, no
// 45 kt barb, and from 55 kt the open pennant beside which the speed is written.
#include "WeatherRenderer.h"

#include <gtest/gtest.h>

TEST(WeatherRenderer, BarbFileBySpeed) {
  const struct {
    float knots;
    const char* file;
  } cases[] = {{0.2f, "media/wind0.png"},     {2.4f, "media/wind0.png"},
               {2.5f, "media/wind5.png"},     {7.49f, "media/wind5.png"},
               {7.5f, "media/wind10.png"},    {12.5f, "media/wind15.png"},
               {17.5f, "media/wind20.png"},   {22.5f, "media/wind25.png"},
               {27.5f, "media/wind30.png"},   {37.4f, "media/wind35.png"},
               {37.5f, "media/wind40.png"},   {44.9f, "media/wind40.png"},
               {45.0f, "media/wind50.png"},   {54.9f, "media/wind50.png"},
               {55.0f, "media/windAny.png"},  {1942.0f, "media/windAny.png"}};
  for (const auto& c : cases)
    EXPECT_STREQ(WeatherRenderer::kTextureFiles[WeatherRenderer::barbFor(c.knots)], c.file)
        << c.knots;
}
