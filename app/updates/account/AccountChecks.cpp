/*
 * Turns what the user typed, and the service's answer codes, into message texts; an empty text
 * means there is nothing to report. The functions share no state. The checks stop at their first
 * finding, so the order of the tests decides which message appears. checkNewAccountInput does not
 * trim, so trimNewAccountName has to be applied to the name beforehand.
 */
#include "AccountChecks.h"

#include "StringUtils.h"

std::wstring checkLoginInput(const std::string& account, const std::string& password) {
  if (account.empty()) return L"Error: No account id/name given.";
  if (password.empty()) return L"Error: Password must not be empty.";
  return std::wstring();
}

std::string trimNewAccountName(const std::string& typed) {
  // For "\tbob\n" begin stops at 1 and end at 4, which leaves "bob"; control bytes alone give an
  // empty string. The unsigned casts keep UTF-8 bytes from 128 up from counting as negative and
  // being cut off.
  size_t begin = 0;
  size_t end = typed.size();
  while (begin < end && static_cast<unsigned char>(typed[begin]) < 32) ++begin;
  while (end > begin && static_cast<unsigned char>(typed[end - 1]) < 32) --end;
  return typed.substr(begin, end - begin);
}

std::wstring checkNewAccountInput(const std::string& account, const std::string& password,
                                  const std::string& repetition) {
  // The first '@' needs text on both sides: "a@b" passes, while in "a@" it stands at 1 and 1 + 1
  // equals the size.
  const size_t at = account.find('@');
  if (at == std::string::npos || at == 0 || at + 1 == account.size() ||
      account.find('/') != std::string::npos)
    return L"Error: Invalid E-Mail";
  if (password.size() < 8) return L"Error: Password must have at least 8 characters.";
  // The length test above guarantees that front() and back() have a byte to read.
  if (static_cast<unsigned char>(password.front()) <= 32 ||
      static_cast<unsigned char>(password.back()) <= 32)
    return L"Error: Password must not have leading or trailing whitespaces.";
  if (password != repetition) return L"Error: Passwords are not equal.";
  return std::wstring();
}

std::wstring loginResultText(long code) {
  if (code == 1) return L"Incorrect password. Please try again...";
  if (code == 2) return L"Incorrect account id. Please try again...";
  return std::wstring();
}

std::wstring creationResultText(long code, const std::string& accountURL,
                                const std::string& supportEmail) {
  if (code == 0) return L"Error: Bad nonce, please try again.";
  if (code != 1) return std::wstring();
  std::wstring text =
      L"Error: Account already exists. Please try to log in instead creating a new account.";
  if (accountURL.empty() && supportEmail.empty()) return text;
  text += L"\nIn case you forgot your password please ";
  if (!accountURL.empty()) text += L"reset it via " + convertUtf8ToWString(accountURL) + L"/login";
  if (!accountURL.empty() && !supportEmail.empty()) text += L" or ";
  if (!supportEmail.empty()) text += L"contact " + convertUtf8ToWString(supportEmail);
  return text + L" .";
}
