// The texts of the NDB renderer in selection lists and titles.
#include "NDBElement.h"
#include "NDBRenderer.h"

#include <gtest/gtest.h>

// The renderer is built with a null context and the calls pass null for their other pointer, so
// these texts and priorities have to come from the element alone.
TEST(NDBRenderer, ListsTitlesAndDetails) {
  NDBRenderer renderer(nullptr);
  NDBElement ndb;
  ndb.ident = "XXN";
  ndb.name = "Nordtal";
  ndb.frequency = 375;
  EXPECT_EQ(renderer.getSelectionListLabel(&ndb, nullptr), "NDB: XXN");
  EXPECT_EQ(renderer.getSelectionListDetails(&ndb, nullptr, false),
            std::vector<std::string>{"375 kHz"});
  std::wstring title, subtitle;
  renderer.getTitles(title, subtitle, &ndb, nullptr);
  EXPECT_EQ(title, L"XXN Nordtal");
  // The trailing space is part of the expected subtitle.
  EXPECT_EQ(subtitle, L"NDB: 375 kHz ");
  EXPECT_EQ(renderer.getPriority(&ndb), 900);
  EXPECT_EQ(renderer.getSelectPriority(&ndb), 102210);
}
