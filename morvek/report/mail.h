#pragma once
// The mail of [REPORT] MailTo: the text report handed to the system's `sendmail -t`
// (the first sendmail on PATH, else /usr/sbin/sendmail, as cron does). No SMTP here.
#include <string>
#include <string_view>

namespace morvek::report {

// The whole message: To, Subject, the MIME headers, a blank line, the body.
std::string MailMessage(std::string_view to, std::string_view subject, std::string_view body);
// True when the address list is fit for a header: not empty, no line break, no control
// character.
bool MailAddressUsable(std::string_view to);
// Runs sendmail -t with the message on its input and waits (at most 60 s) for it. False
// with *error when it could not be started, failed or did not end in time.
bool SendMail(std::string_view message, std::string* error);

}  // namespace morvek::report
