/*
 * Offers whole regions for download and turns the user's choice into ticks in the package
 * catalogue. A fixed table is expanded once into package names, and qualifyingRegions looks these
 * up and collects entry positions and sizes for each region whose data packages are all present.
 * RegionChoice then asks up to two questions, with next() and answer() called in turn, and ticks
 * the matching entries. The items hold positions in the catalogue, so they are valid only while
 * its entries keep their order.
 */
#include "RegionSelection.h"

#include "HumanReadableSpace.h"
#include "StringUtils.h"

#include <cstdint>

namespace {

// `suffix` completes the package names and must match the catalogue's spelling, while `name` goes
// into the button caption: "New Zealand" is shown, "NewZealand" is looked up.
struct RegionRow {
  const wchar_t* name;
  const char* suffix;
  const wchar_t* countries;
};

// The row order is the order in which regions are offered, and EasyItem::definitionIndex counts
// along it. Changing a suffix changes the packages searched for, and a region without a match for
// its data disappears from the offer. Adjacent literals join into one text, so each piece of a
// country list has to bring its own trailing space.
const RegionRow kRegions[] = {
    {L"Europe", "Europe",
     L"Aland Island, Albania, Andorra, Armenia, Austria, Azerbaijan, Belarus, Belgium, Bosnia and "
     L"Herzegovina, "
     L"Bulgaria, Croatia, Cyprus, Czech Republic, Denmark, Estonia, Faroe Islands, Finland, "
     L"France, Georgia, Germany, "
     L"Gibraltar, Greece, Guernsey, Hungary, Iceland, Ireland, Isle of Man, Italy, Jersey, Latvia, "
     L"Liechtenstein, "
     L"Lithuania, Luxembourg, Malta, Monaco, Montenegro, Netherlands, North Macedonia, Norway, "
     L"Poland, Portugal, "
     L"Moldova, Romania, San Marino, Serbia, Slovakia, Slovenia, Spain, Svalbard, Sweden, "
     L"Switzerland, Turkey, "
     L"Ukraine, United Kingdom, Vatican City State"},
    {L"USA", "USA", L"USA, US Minor Islands, Bermuda"},
    {L"Canada", "Canada", L"Canada, Saint Pierre and Miquelon"},
    {L"New Zealand", "NewZealand", L"New Zealand"},
    {L"Australia", "Australia",
     L"Australia, American Samoa, Christmas Island, Cocos (Keeling) Islands, Cook Islands, Fiji, "
     L"French Polynesia, "
     L"Guam, Kiribati, Marshall Islands, Micronesia, Nauru, New Caledonia, Niue, Norfolk Island, "
     L"Northern Mariana "
     L"Islands, Palau, Papua New Guinea, Pitcairn Islands, Samoa, Solomon Islands, Tokelau, Tonga, "
     L"Tuvalu, Vanuatu, "
     L"Wallis and Futuna Islands"},
    {L"Carribean", "Carribean",
     L"Anguilla, Antigua and Barbuda, Aruba, Bahamas, Barbados, British Virgin Islands, Cayman "
     L"Islands, Cuba, "
     L"Dominica, Dominican Republic, Grenada, Guadeloupe, Haiti, Jamaica, Martinique, Montserrat, "
     L"Netherlands "
     L"Antilles, Puerto Rico, Saint Barthelemy, Saint Kitts and Nevis, Saint Lucia, Saint Martin, "
     L"Saint Vincent and "
     L"the Grenadines, Trinidad and Tobago, Turks and Caicos Islands, United States Virgin "
     L"Islands"},
    {L"Central America", "Central-America",
     L"Belize, Costa Rica, El Salvador, Guatemala, Honduras, Mexico, Nicaragua, Panama"},
    {L"East Africa", "East-Africa",
     L"British Indian Ocean Territory, Burundi, Comoros. Djibouti, Eritrea, Ethiopia, French "
     L"Southern and Antarctic "
     L"Lands, Kenya, Madagascar, Mozambique, Mauritius, Malawi, Mayotte, Reunion, Rwanda, Sudan, "
     L"South Sudan, "
     L"Somalia, Seychelles, Tanzania, Uganda, Zambia, Zimbabwe"},
    {L"East Asia", "East-Asia",
     L"China, Hongkong, Japan, North Korea, South Korea, Macau, Mongolia, Taiwan"},
    {L"Central Africa", "Central-Africa",
     L"Angola, Cameroon, Central African Republic, Chad, Congo, Democratic Republic of the Congo, "
     L"Equatorial Guinea, "
     L"Gabon, S\u00e3o Tom\u00e9 and Pr\u00edncipe"},
    {L"South America (North)", "South-America-North",
     L"Bolivia, Brazil, Colombia, Ecuador, French Guiana, Guyana, Peru, Suriname, Venezuela"},
    {L"South America (South)", "South-America-South",
     L"Argentina, Chile, Falkland Islands (Malvinas), Paraguay, Uruguay"},
    {L"North Africa", "North-Africa",
     L"Algeria, Egypt, Libyan Arab Jamahiriya, Morocco, Tunisia, Western Sahara"},
    {L"Russia", "Russia", L"Russia"},
    {L"Central Asia", "Central-Asia",
     L"Kazakhstan, Kyrgyzstan, Tajikistan, Turkmenistan, Uzbekistan"},
    {L"Southeast Asia", "Southeast-Asia",
     L"Brunei Darussalam, Burma, Cambodia, Indonesia, Lao People's Democratic Republic, Malaysia, "
     L"Philippines, "
     L"Singapore, Thailand, Timor-Leste, Vietnam"},
    {L"South Africa", "South-Africa", L"Botswana, Lesotho, Namibia, South Africa, Swaziland"},
    {L"South Asia", "South-Asia",
     L"Afghanistan, Bangladesh, Bhutan, India, Maldives, Nepal, Pakistan, Sri Lanka"},
    {L"West Africa", "West-Africa",
     L"Benin, Burkina Faso, Cape Verde, Cote d'Ivoire, Gambia, Ghana, Guinea, Guinea-Bissau, "
     L"Liberia, Mali, "
     L"Mauritania, Niger, Nigeria, Saint Helena, Senegal, Sierra Leone, Togo"},
    {L"West Asia", "West-Asia",
     L"Bahrain, Iran, Iraq, Israel, Jordan, Kuwait, Lebanon, Oman, Palestine, Qatar, Saudi Arabia, "
     L"Syrian Arab "
     L"Republic, United Arab Emirates, Yemen"},
};

std::vector<EasyDefinition> makeDefinitions() {
  std::vector<EasyDefinition> definitions;
  for (const RegionRow& row : kRegions) {
    const std::string suffix = row.suffix;
    // The values are positional and must follow the member order of EasyDefinition. "USA" gives
    // "Tiles-USA", "Terrain-USA" and five data packages, of which only "Data-USA" and "OSM-USA"
    // belong to the region. The other three are shared, so their size counts in every region.
    definitions.push_back({row.name,
                           {"Tiles-" + suffix},
                           {"Terrain-" + suffix},
                           {"POI-All", "Data-" + suffix, "OSM-" + suffix, "Data-Rest", "OSM-Rest"},
                           row.countries});
  }
  return definitions;
}

// Compares the full name, case included, and returns the first match. The position doubles as the
// id for ticking, and -1 means not found.
int findEntry(const std::vector<PackageCatalogue::Entry>& catalogue, const std::string& name) {
  for (size_t i = 0; i < catalogue.size(); ++i)
    if (catalogue[i].element.name == name) return int(i);
  return -1;
}

// Sizes come from the server: a sum past the range stays at its top.
uint64_t saturatingSum(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

// Adds the packages found; false when `all` is asked and one is missing.
bool collect(const std::vector<PackageCatalogue::Entry>& catalogue,
             const std::vector<std::string>& names, bool all, std::vector<int>& ids,
             uint64_t& size) {
  for (const std::string& name : names) {
    const int i = findEntry(catalogue, name);
    if (i < 0) {
      // `ids` and `size` may already hold earlier finds at this point, so the caller has to
      // discard them after a false.
      if (all) return false;
      continue;
    }
    ids.push_back(i);
    size = saturatingSum(size, catalogue[size_t(i)].element.space);
  }
  return true;
}

std::wstring space(uint64_t bytes) {
  return convertUtf8ToWString(getHumanReadableSpace(double(bytes), 1000));
}

}  // namespace

const std::vector<EasyDefinition>& easyDefinitions() {
  // Built on the first call and kept until the program ends, so references to it stay valid. The
  // language makes this first construction happen once even with several threads.
  static const std::vector<EasyDefinition> definitions = makeDefinitions();
  return definitions;
}

std::vector<EasyItem> qualifyingRegions(const std::vector<PackageCatalogue::Entry>& catalogue) {
  std::vector<EasyItem> items;
  const std::vector<EasyDefinition>& definitions = easyDefinitions();
  for (size_t d = 0; d < definitions.size(); ++d) {
    EasyItem item;
    // Kept because skipped regions shift the positions: if only the second definition fails, the
    // items at 0 and 1 carry the indices 0 and 2.
    item.definitionIndex = uint32_t(d);
    // Data is mandatory, so one missing package drops the whole region, and the partly filled item
    // goes with it.
    if (!collect(catalogue, definitions[d].dataPackages, true, item.dataIds, item.dataSize))
      continue;
    // The result can be ignored, since it is true whenever `all` is false. A missing package
    // leaves the id list empty, and RegionChoice then skips that question.
    collect(catalogue, definitions[d].terrainPackages, false, item.terrainIds, item.terrainSize);
    collect(catalogue, definitions[d].tilesPackages, false, item.tilesIds, item.tilesSize);
    // Both additions saturate: with a data size at UINT64_MAX the total stays there instead of
    // wrapping round to a small number.
    item.totalSize = saturatingSum(saturatingSum(item.dataSize, item.terrainSize), item.tilesSize);
    items.push_back(std::move(item));
  }
  return items;
}

// The two sizes are the least and the most the choice can cost: data of 300 MB, terrain of 500 MB
// and tiles of 200 MB give a range from 300 MB to 1000 MB.
std::wstring regionButtonCaption(const EasyItem& item) {
  return easyDefinitions()[item.definitionIndex].name + L" (" + space(item.dataSize) + L" - " +
         space(item.totalSize) + L")";
}

RegionChoice::RegionChoice(const EasyItem& chosen, PackageCatalogue& list)
    : item(chosen), catalogue(list) {
  // Ticks from before would otherwise be mixed with the region's packages. They are gone as soon
  // as the object exists, even if no question is ever answered.
  catalogue.untickAll();
}

// `step` holds the question asked last: 1 for terrain, 2 for tiles, 3 when done. A region with
// both goes through 1, 2 and 3; one without terrain goes from 0 straight to 2, and one with
// neither straight to 3.
RegionChoice::Question RegionChoice::next() {
  if (step == 0 && !item.terrainIds.empty()) {
    step = 1;
    return Question::Terrain;
  }
  // The range covers both ways to get here: terrain was asked (1), or there was none to ask about
  // (0).
  if (step <= 1 && !item.tilesIds.empty()) {
    step = 2;
    return Question::Tiles;
  }
  // The data packages need no question and are ticked only when the end is reached. Further calls
  // return Done again without ticking, so entries the user has unticked since then stay so.
  if (step != 3) tick(item.dataIds);
  step = 3;
  return Question::Done;
}

// Applies to the question that next() returned last, so it must be called before the following
// next(). A no leaves the entries as they are, and after Done an answer has no effect.
void RegionChoice::answer(bool yes) {
  if (!yes) return;
  if (step == 1) tick(item.terrainIds);
  if (step == 2) tick(item.tilesIds);
}

void RegionChoice::tick(const std::vector<int>& ids) {
  // The ids come from collect, which leaves out names it did not find, so none is negative and the
  // cast keeps its value.
  for (const int i : ids) catalogue.setEntryTicked(size_t(i), true);
}

// The size shown is that of the optional part alone, not the region's total. Done has no text and
// gives an empty string.
std::wstring RegionChoice::questionText(Question q) const {
  if (q == Question::Terrain)
    return L"Do you want to download terrain data?\n(Required for Synthetic Vision and Moving "
           L"Map.)\nRequired "
           L"storage: " +
           space(item.terrainSize);
  if (q == Question::Tiles)
    return L"Do you want to download OpenStreetMap tiles?\n(Not required, can be used as "
           L"background chart "
           L"layer.)\nRequired storage: " +
           space(item.tilesSize);
  return std::wstring();
}
