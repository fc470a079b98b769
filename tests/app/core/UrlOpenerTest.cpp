/*
 * Checks that opening a URL runs the `xdg-open` found on PATH with the address as one untouched
 * argument, that addresses other than http and https are refused, and that coordinates become a
 * map link. The fixture puts a recording script first on PATH; a test opens an address and then
 * polls the record file, because the script runs in a separate process. PATH belongs to the whole
 * process, so teardown puts the old value back.
 */
#include "TempFolder.h"
#include "UrlOpener.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// A stand-in `xdg-open` first on PATH that appends its argument count and arguments, one per
// line, to a record file.
class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // getenv gives null when PATH is unset, and a std::string must not be built from null.
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        record = t / "record";
        // `end` is written last, so a reader can tell a finished call from a half-written one. A
        // call with the single argument `u` leaves `1`, `u` and `end` on three lines.
        writeFile(t / "bin/xdg-open", "#!/bin/sh\n"
                                      "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; printf 'end\\n'; } >> '" +
                                          record + "'\n");
        ASSERT_EQ(::chmod((t / "bin/xdg-open").c_str(), 0755), 0);
        ASSERT_EQ(::setenv("PATH", (t / "bin:" + m_oldPath).c_str(), 1), 0);
    }
    void TearDown() override { ::setenv("PATH", m_oldPath.c_str(), 1); }

    // The record once it holds `calls` complete calls, or what it holds after 10 s.
    std::string waitForRecord(int calls)
    {
        std::string text;
        // The lambda refreshes `text` at each poll, so a timeout still returns the last content
        // read and the caller's comparison shows what was there.
        waitUntil(
            [&] {
                text = readFile(record);
                int ends = 0;
                for (size_t p = text.find("end\n"); p != std::string::npos; p = text.find("end\n", p + 1))
                    ++ends;
                return ends >= calls;
            },
            10.0);
        return text;
    }

    TempFolder t;
    std::string record;

private:
    std::string m_oldPath;
};

} // namespace

TEST_F(UrlOpenerTest, HandsTheAddressOverAsOneLiteralArgument)
{
    // A shell that evaluated this string would create the three files through `$(...)`, the
    // backquotes or the `;`. `/` binds tighter than `+`, so each path is complete before it is
    // joined.
    const std::string url = "https://example.com/a b?q=\"quoted\"&x='single'$(touch " + t / "dollar" +
                            ")`touch " + t / "backquote" + "`;touch " + t / "semicolon" + " | $HOME &";
    EXPECT_TRUE(openUrlInBrowser(url));
    EXPECT_EQ(waitForRecord(1), "1\n" + url + "\nend\n");
    EXPECT_FALSE(exists(t / "dollar"));
    EXPECT_FALSE(exists(t / "backquote"));
    EXPECT_FALSE(exists(t / "semicolon"));

    // The opener ran detached: no child of this process is left to reap.
    errno = 0;
    // With WNOHANG, waitpid gives 0 for a child still running and a pid for one that has ended; -1
    // with ECHILD means there is none.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(UrlOpenerTest, OnlyWebAddressesAreOpened)
{
    const char* refused[] = {
        "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "mailto:a@b.c",
        "", "http://", "https:///path", "http:/x", "httpx://example.com", " http://example.com",
        "-http://example.com", "http://example.com/\nsecond line", "http://a\x7f",
        "/usr/bin/xterm", "--help",
    };
    for (const char* url : refused) {
        EXPECT_FALSE(isWebUrl(url)) << url;
        EXPECT_FALSE(openUrlInBrowser(url)) << url;
    }
    for (const char* url : {"http://example.com", "HTTPS://Example.com/Help?page=2#top", "http://[::1]:8080/"})
        EXPECT_TRUE(isWebUrl(url)) << url;

    EXPECT_TRUE(openUrlInBrowser("HTTP://example.com/x"));
    // Only the accepted address reached the opener.
    EXPECT_EQ(waitForRecord(1), "1\nHTTP://example.com/x\nend\n");
}

TEST_F(UrlOpenerTest, MissingOpenerIsReportedAsFailure)
{
    // Nothing creates this folder, and the old PATH is left out so that an installed opener cannot
    // be found instead.
    ASSERT_EQ(::setenv("PATH", (t / "empty").c_str(), 1), 0);
    EXPECT_FALSE(openUrlInBrowser("https://example.com/"));
    ASSERT_EQ(::chmod((t / "bin/xdg-open").c_str(), 0644), 0); // present but not executable
    ASSERT_EQ(::setenv("PATH", (t / "bin").c_str(), 1), 0);
    EXPECT_FALSE(openUrlInBrowser("https://example.com/"));
}

TEST(UrlOpener, LocationUrl)
{
    struct Case {
        double lat, lon;
        const char* place;
    };
    // Numbers keep six significant digits: 47.261724 gives 47.2617. Longitude wraps, so 350 - 360
    // = -10 and 720 becomes 0, while latitude is clamped, 95 to 90. Negative zero loses its sign.
    const Case cases[] = {
        {47.261724, 11.35, "47.2617,11.35"},
        {-33.86882, 151.20929, "-33.8688,151.209"},
        {51.5, 350.0, "51.5,-10"},        // longitudes of 0..360 are folded into -180..180
        {0.0, -190.0, "0,170"},
        {0.00001, -0.0, "0.00001,0"},     // never in exponent form
        {95.0, 720.0, "90,0"},
    };
    const std::string map = "https://maps.test";
    for (const Case& c : cases)
        EXPECT_EQ(buildLocationUrl(map, c.lat, c.lon), map + "/maps/place/" + c.place + "/@" +
                                                           c.place + ",14z")
            << c.lat << " " << c.lon;
    EXPECT_EQ(buildLocationUrl(map + "/", 1.0, 2.0), map + "/maps/place/1,2/@1,2,14z");
    EXPECT_EQ(buildLocationUrl(map, NAN, 11.0), "");
    EXPECT_EQ(buildLocationUrl(map, 47.0, INFINITY), "");
    // No web map is built in.
    EXPECT_EQ(buildLocationUrl("", 47.0, 11.0), "");
}
