#pragma once
// How the report's mail leaves once a run has ended. Headless, the run's end waits for
// sendmail (cron reads what the run said, the program ends after it). In the window
// the mail goes out on a thread of its own, so that a slow sendmail never holds the
// clock, the menus or a repaint; its failure is then named on standard error just as
// Publish names the problems it meets.
#include <string>

namespace morvek::report {

enum class MailMode { kWait, kBackground };
void SetMailMode(MailMode mode);

// The problem line of a mail that did not go ("the report was not mailed: ...").
std::string MailProblem(const std::string& error);

// Hands message to sendmail as the mode says. Wait: true when sendmail took it, false
// with *error otherwise. Background: true at once; a failure is written to standard
// error as "morvek: " and MailProblem.
bool DeliverMail(std::string message, std::string* error);

// Waits at most wait_ms for the mails still with sendmail; returns how many are still
// out then. Those are not waited for any longer: their sendmail goes on by itself (it
// has the whole message), and standard error says so with its process id. The window
// calls it as the program ends.
int FinishMail(int wait_ms);

}  // namespace morvek::report
