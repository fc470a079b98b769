// The texts of the VOR renderer in selection lists and titles, for every kind a record can
// carry.
#include "VORElement.h"
#include "VORRenderer.h"

#include <gtest/gtest.h>

namespace {

VORElement station(int32_t kind, int mhz, int khz, const std::string& channel) {
  VORElement vor;
  vor.ident = "XXR";
  vor.name = "Rheinberg";
  vor.vorType = kind;
  vor.frequency.mhz = mhz;
  vor.frequency.khz = khz;
  vor.tacanChannel = channel;
  return vor;
}

}  // namespace

TEST(VORRenderer, ListsTitlesAndDetailsByKind) {
  VORRenderer renderer(nullptr);
  struct Case {
    int32_t kind;
    int mhz, khz;
    const char* channel;
    const char* label;
    const char* details;
    const wchar_t* subtitle;
  } cases[] = {
      {0, 108, 50, "", "VOR: XXR", "108.050", L"VOR: 108.050"},
      {2, 114, 5, "87X", "VOR/DME: XXR", "114.005 / 87X", L"VORDME: 114.005 / 87X"},
      {1, 116, 0, "107X", "VORTAC: XXR", "116.000 / 107X", L"VORTAC: 116.000 / 107X"},
      {3, 0, 0, "29X", "TACAN: XXR", "29X", L"TACAN: 29X"},
      {3, 0, 0, "", "TACAN: XXR", "", L"TACAN: "},
  };
  for (const Case& c : cases) {
    VORElement vor = station(c.kind, c.mhz, c.khz, c.channel);
    EXPECT_EQ(renderer.getSelectionListLabel(&vor, nullptr), c.label);
    const std::vector<std::string> details = renderer.getSelectionListDetails(&vor, nullptr, true);
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0], c.details);
    std::wstring title, subtitle;
    renderer.getTitles(title, subtitle, &vor, nullptr);
    EXPECT_EQ(title, L"XXR Rheinberg");
    EXPECT_EQ(subtitle, c.subtitle);
  }
  VORElement unnamed = station(0, 113, 650, "");
  unnamed.ident.clear();
  std::wstring title, subtitle;
  renderer.getTitles(title, subtitle, &unnamed, nullptr);
  EXPECT_EQ(title, L"Rheinberg");
}

// A record may carry any number as its kind: all but 0-3 are a plain VOR, in the list and in
// the title, and nothing reads past a table (run under the sanitizers).
TEST(VORRenderer, EveryKindByteIsAVOROrItsOwnKind) {
  VORRenderer renderer(nullptr);
  const char* const labels[] = {"VOR: XXR", "VORTAC: XXR", "VOR/DME: XXR", "TACAN: XXR"};
  const wchar_t* const names[] = {L"VOR: ", L"VORTAC: ", L"VORDME: ", L"TACAN: "};
  for (int32_t kind = -1; kind <= 256; ++kind) {
    VORElement vor = station(kind, 113, 650, "");
    const bool known = kind >= 0 && kind <= 3;
    EXPECT_EQ(renderer.getSelectionListLabel(&vor, nullptr), labels[known ? kind : 0]) << kind;
    std::wstring title, subtitle;
    renderer.getTitles(title, subtitle, &vor, nullptr);
    const std::wstring expected = std::wstring(names[known ? kind : 0]) +
                                  (kind == VORElement::KIND_TACAN ? L"" : L"113.650");
    EXPECT_EQ(subtitle, expected) << kind;
  }
}
