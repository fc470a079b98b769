/*
 * Checks the functions that turn typed account data, or a numeric answer code, into an error text.
 * An empty text means that there is no error to report. Input for a new account goes through the
 * trimming function first and then through the check, and the table test keeps that order.
 */
#include "AccountChecks.h"

#include <gtest/gtest.h>

TEST(AccountChecks, LoginNeedsANameAndAPasswordAsTyped) {
  EXPECT_EQ(checkLoginInput("", "x"), L"Error: No account id/name given.");
  EXPECT_EQ(checkLoginInput("pilot", ""), L"Error: Password must not be empty.");
  EXPECT_EQ(checkLoginInput("   ", "x"), L"");  // blanks are a name the service judges
}

TEST(AccountChecks, AccountCreationRefusesBadAddressesAndPasswords) {
  const struct {
    const char* account;
    const char* password;
    const char* repetition;
    const wchar_t* error;
  } cases[] = {
      {"a@b", "12345678", "12345678", L""},
      {"\x01 x@y \t\n", "\xC3\xA9pass word\xC3\xA9", "\xC3\xA9pass word\xC3\xA9",
       L""},  // trimmed; non-ASCII ends
      {"   ", "12345678", "12345678", L"Error: Invalid E-Mail"},
      {"@b", "12345678", "12345678", L"Error: Invalid E-Mail"},
      {"a@", "12345678", "12345678", L"Error: Invalid E-Mail"},
      {"a@b/c", "12345678", "12345678", L"Error: Invalid E-Mail"},
      {"", "12345678", "12345678", L"Error: Invalid E-Mail"},
      {"a@b", "1234567", "1234567", L"Error: Password must have at least 8 characters."},
      {"a@b", " 2345678", " 2345678",
       L"Error: Password must not have leading or trailing whitespaces."},
      {"a@b", "1234567\t", "1234567\t",
       L"Error: Password must not have leading or trailing whitespaces."},
      {"a@b", "12345678", "12345679", L"Error: Passwords are not equal."},
  };
  // The name is trimmed before the check: "\x01 x@y \t\n" becomes " x@y " and passes, while three
  // blanks stay blanks and are no address. Passwords go in as typed, so "1234567\t" has its 8
  // characters and fails on the trailing tab instead of on its length.
  for (const auto& c : cases)
    EXPECT_EQ(checkNewAccountInput(trimNewAccountName(c.account), c.password, c.repetition),
              c.error)
        << c.account;
  EXPECT_EQ(trimNewAccountName("\x01 x@y \t\n"), " x@y ");
}

TEST(AccountChecks, AnswerCodesBecomeMessages) {
  EXPECT_EQ(loginResultText(0), L"");
  EXPECT_EQ(loginResultText(1), L"Incorrect password. Please try again...");
  EXPECT_EQ(loginResultText(2), L"Incorrect account id. Please try again...");
  // A code without a text of its own gives the same empty result as 0, so the text alone does not
  // tell the two apart.
  EXPECT_EQ(loginResultText(9), L"");
  EXPECT_EQ(creationResultText(0, "", ""), L"Error: Bad nonce, please try again.");
  EXPECT_EQ(creationResultText(2, "https://a.example", "s@example.org"), L"");
  const std::wstring exists =
      L"Error: Account already exists. Please try to log in instead creating a new account.";
  EXPECT_EQ(creationResultText(1, "https://a.example", "s@example.org"),
            exists +
                L"\nIn case you forgot your password please reset it via https://a.example/login "
                L"or contact "
                L"s@example.org .");
  // Without a web address the sentence drops the login link but keeps the contact; with neither,
  // the whole second line goes.
  EXPECT_EQ(creationResultText(1, "", "s@example.org"),
            exists + L"\nIn case you forgot your password please contact s@example.org .");
  EXPECT_EQ(creationResultText(1, "", ""), exists);
}
