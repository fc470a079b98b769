/*
 * Phrases are looked up by key in one table, then in an optional fallback table, and a key found
 * in neither is returned as its own text. With a list of replacements getPhrase() fills the %s
 * places in order; without one it returns the text before the first %s. The tests pin down both
 * forms, the handling of percent signs, and how long a returned reference stays valid.
 */
#include "ConstantLanguagePhrases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Replacements = std::vector<std::wstring>;

// Built at static initialisation, as the callers' own tables are.
const ConstantLanguagePhrases builtIn = {
    {L"Test::DISTANCE", L"Distance %s to %s"},
    {L"Test::PERCENT", L"100%"},
    {L"Test::OFF", L"50%% off"},
    {L"Test::OTHER", L"%d items"},
    {L"Test::ONLY_BUILT_IN", L"English"},
    {L"Test::EMPTY", L""},
    {L"Test::LEADING", L"%s first"},
    {L"Test::TWICE", L"old"},
    {L"Test::TWICE", L"new"},
};

}  // namespace

TEST(ConstantLanguagePhrases, ReplacementsFillThePlacesInOrder) {
  struct Case {
    const wchar_t* key;
    Replacements replacements;
    const wchar_t* result;
  };
  // The results are as if a phrase were cut at each %s and one replacement added after each piece.
  // "Distance %s to %s" has three pieces, the last one empty, so a third replacement lands at the
  // end and a fourth is dropped. A missing replacement leaves its place empty. "%%" gives one
  // percent sign, a final "%" stays, and "%d" loses its sign. An unknown key takes no
  // replacements, and the later of two equal keys wins.
  const Case cases[] = {
      {L"Test::DISTANCE", {L"5 km", L"Bern"}, L"Distance 5 km to Bern"},
      {L"Test::DISTANCE", {L"5 km"}, L"Distance 5 km to "},
      {L"Test::DISTANCE", {}, L"Distance  to "},
      {L"Test::DISTANCE", {L"5 km", L"Bern", L"!", L"ignored"}, L"Distance 5 km to Bern!"},
      {L"Test::PERCENT", {}, L"100%"},
      {L"Test::OFF", {}, L"50% off"},
      {L"Test::OTHER", {}, L"d items"},
      {L"Test::EMPTY", {L"x"}, L"x"},
      {L"Test::LEADING", {L"me"}, L"me first"},
      {L"Test::TWICE", {}, L"new"},
      {L"Test::MISSING", {L"x"}, L"Test::MISSING"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(builtIn.getPhrase(c.key, c.replacements, nullptr), c.result) << c.key;
  }
}

TEST(ConstantLanguagePhrases, FirstPartWithoutReplacements) {
  EXPECT_EQ(builtIn.getPhrase(L"Test::DISTANCE", nullptr), L"Distance ");
  // The phrase starts with %s, so nothing stands before it.
  EXPECT_EQ(builtIn.getPhrase(L"Test::LEADING", nullptr), L"");
  EXPECT_EQ(builtIn.getPhrase(L"Test::OFF", nullptr), L"50% off");
  EXPECT_EQ(builtIn.getPhrase(L"Test::MISSING", nullptr), L"Test::MISSING");
}

TEST(ConstantLanguagePhrases, LanguageTableFallsBackToTheBuiltInTable) {
  const ConstantLanguagePhrases german({{L"Test::DISTANCE", L"Entfernung %s nach %s"}});
  EXPECT_EQ(german.getPhrase(L"Test::DISTANCE", {L"5 km", L"Bern"}, &builtIn), L"Entfernung 5 km nach Bern");
  EXPECT_EQ(german.getPhrase(L"Test::ONLY_BUILT_IN", {}, &builtIn), L"English");
  EXPECT_EQ(german.getPhrase(L"Test::ONLY_BUILT_IN", &builtIn), L"English");
  EXPECT_EQ(german.getPhrase(L"Test::NOWHERE", {L"x"}, &builtIn), L"Test::NOWHERE");
  EXPECT_EQ(german.getPhrase(L"Test::NOWHERE", &builtIn), L"Test::NOWHERE");

  // The result may be kept after the key it was asked with is gone.
  const std::wstring& kept = german.getPhrase(std::wstring(L"Test::") + L"GONE", &builtIn);
  const std::wstring& phrase = german.getPhrase(std::wstring(L"Test::DISTANCE"), nullptr);
  // Both keys were temporaries that ended with their statements, so neither result may refer to
  // the key passed in.
  EXPECT_EQ(kept, L"Test::GONE");
  EXPECT_EQ(phrase, L"Entfernung ");
}

TEST(ConstantLanguagePhrases, InsertReplacesAnEarlierPhrase) {
  ConstantLanguagePhrases table = {};
  table.insertPhrase(L"K", L"a %s b");
  table.insertPhrase(L"K", L"c");
  // A piece left over from the first phrase would show up as "cx b".
  EXPECT_EQ(table.getPhrase(L"K", {L"x"}, nullptr), L"cx");
}
