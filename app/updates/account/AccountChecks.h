#ifndef ACCOUNTCHECKS_H_INCLUDED
#define ACCOUNTCHECKS_H_INCLUDED

// The checks of what a user types into the login and account-creation windows, and the texts
// for the service's answer codes. An empty text means the input may be sent.

#include <string>

// Login: account name as typed (no trimming) and password, both UTF-8.
std::wstring checkLoginInput(const std::string& account, const std::string& password);

// The account name of the creation window: leading and trailing control bytes removed (blanks
// stay).
std::string trimNewAccountName(const std::string& typed);
// Account creation: the trimmed name must look like an e-mail address; the password has at least
// 8 bytes, no blank or control character at either end, and equals its repetition.
std::wstring checkNewAccountInput(const std::string& account, const std::string& password,
                                  const std::string& repetition);

// The message for the answer of "authenticate": empty for 0 (logged in) and for unknown codes.
std::wstring loginResultText(long code);
// The message for the answer of "createAccount": empty for 2 (created) and for unknown codes.
// The account address and the support address are left out when empty.
std::wstring creationResultText(long code, const std::string& accountURL,
                                const std::string& supportEmail);

#endif
