#ifndef CURLTESTENVIRONMENT_H_INCLUDED
#define CURLTESTENVIRONMENT_H_INCLUDED

#include "WebTransfer.h"

#include <gtest/gtest.h>

// libcurl is set up once per test program, whichever of its files include this. It is not
// cleaned up at the end: an abandoned fetch may still be finishing on its own thread then.
class CurlTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_EQ(initURLLibraryGlobally(), CURLE_OK); }
};
inline const auto* const curlTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new CurlTestEnvironment);

#endif
