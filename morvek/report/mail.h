#pragma once
// The mail of [REPORT] MailTo: the text report handed to the system's `sendmail -t`
// (the first sendmail on PATH, else /usr/sbin/sendmail, as cron does). No SMTP here.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvek::report {

// The whole message: To, Subject, the MIME headers, a blank line, the body.
std::string MailMessage(std::string_view to, std::string_view subject, std::string_view body);
// True when the address list is fit for a header: not empty, no line break, no control
// character.
bool MailAddressUsable(std::string_view to);

// The sendmail to run and the environment to run it in, taken when the mail is handed
// over (a worker thread must not read the environment while another changes it).
struct MailRoute {
  std::string program;
  std::vector<std::string> environment;
};
MailRoute CurrentMailRoute();

// Runs sendmail -t with the message on its input and waits (at most 60 s) for it. False
// with *error when it could not be started, failed or did not end in time. on_started,
// when given, learns the process id of the sendmail as soon as it runs.
bool SendMail(const MailRoute& route, std::string_view message, std::string* error,
              const std::function<void(pid_t)>& on_started = nullptr);
inline bool SendMail(std::string_view message, std::string* error) {
  return SendMail(CurrentMailRoute(), message, error);
}

}  // namespace morvek::report
