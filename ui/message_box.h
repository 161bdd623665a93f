#pragma once
// Modal message boxes with a caption, an icon and one of the old button sets, and the seam
// that lets tests answer them: answers queued with SetNextAnswer are taken in order and no
// box is shown; with the queue empty the real box opens. An observer sees every box.
#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace ui {

enum class BoxIcon { kNone, kStop, kQuestion, kInformation, kExclamation };
enum class BoxButtons { kOk, kYesNo, kRetryCancel, kOkCancel };
enum class BoxAnswer { kOk, kCancel, kYes, kNo, kRetry };

struct BoxRecord {
  std::string text;     // as given, "\r" included
  std::string caption;
  BoxIcon icon;
  BoxButtons buttons;
  QWidget* owner;       // nullptr: no owner (the installer's boxes)
};

// Shows the box modally, owned by owner (or none), and returns the button pressed. "\r",
// "\n" and "\r\n" in the text each break the line. Escape or the close button answer
// Cancel, or No in a Yes/No box, or OK in an OK box.
BoxAnswer MessageBox(QWidget* owner, std::string_view text, std::string_view caption,
                     BoxIcon icon, BoxButtons buttons);

// Test seam. Queues the answer of a coming box; the box is then not shown.
void SetNextAnswer(BoxAnswer answer);
// Called with each box before it is shown or answered from the queue.
void SetBoxObserver(std::function<void(const BoxRecord&)> observer);
// Empties the queue and removes the observer.
void ResetBoxScript();
// The answers still queued.
int PendingAnswers();

// The line breaks of the old texts ("\r", "\r\n", "\n") as "\n".
std::string LineBreaks(std::string_view text);

}  // namespace ui
