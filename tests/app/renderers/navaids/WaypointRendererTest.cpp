// The texts and pick priorities of the waypoint renderer.
#include "WaypointElement.h"
#include "WaypointRenderer.h"

#include <gtest/gtest.h>

TEST(WaypointRenderer, ListsTitlesAndPickPriorities) {
  WaypointRenderer renderer(nullptr);
  WaypointElement waypoint;
  waypoint.identifier = "XXWPA";
  EXPECT_EQ(renderer.getSelectionListLabel(&waypoint, nullptr), "WPT: XXWPA");
  EXPECT_TRUE(renderer.getSelectionListDetails(&waypoint, nullptr, true).empty());
  std::wstring title, subtitle;
  renderer.getTitles(title, subtitle, &waypoint, nullptr);
  EXPECT_EQ(title, L"XXWPA");
  EXPECT_EQ(subtitle, L"Waypoint");
  EXPECT_EQ(renderer.getPriority(&waypoint), 800);
  EXPECT_EQ(renderer.getSelectPriority(&waypoint), 102310);
  // Only isPublic changes on the same element, so the drop of 400, from 102310 to 101910, comes
  // from that flag alone. The first value therefore also pins that a new element starts out
  // public.
  waypoint.isPublic = false;
  EXPECT_EQ(renderer.getSelectPriority(&waypoint), 101910);
}
