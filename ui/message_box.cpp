/*
 * Shows modal Qt message boxes, or answers them from a queue without showing them. One Script
 * shared by the whole process holds the queued answers and the observer; MessageBox reports to the
 * observer, takes the front answer if there is one, and otherwise builds and runs the real box.
 * Answers and observer stay in force from call to call until used up or reset, so a test must
 * queue its answers before the box comes up. Nothing locks the Script, so all calls belong on one
 * thread.
 */
#include "ui/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <deque>

namespace ui {

namespace {

struct Script {
  std::deque<BoxAnswer> answers;
  std::function<void(const BoxRecord&)> observer;
};

// Created at first use, so it is ready even for a call made while other statics are still being
// set up.
Script& TheScript() {
  static Script script;
  return script;
}

QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon ToQtIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kStop: return QMessageBox::Critical;
    case BoxIcon::kQuestion: return QMessageBox::Question;
    case BoxIcon::kInformation: return QMessageBox::Information;
    case BoxIcon::kExclamation: return QMessageBox::Warning;
    case BoxIcon::kNone: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// Turns "a\r\nb\rc" into "a\nb\nc". Only a "\n" right after a "\r" is swallowed, so "\n\r" and
// "\r\r\n" each give two breaks. The result is never longer than the input.
std::string LineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

BoxAnswer MessageBox(QWidget* owner, std::string_view text, std::string_view caption,
                     BoxIcon icon, BoxButtons buttons) {
  Script& script = TheScript();
  if (script.observer)
    script.observer({std::string(text), std::string(caption), icon, buttons, owner});
  // The queued answer is returned as it is, without a check that the button set offers it.
  if (!script.answers.empty()) {
    BoxAnswer answer = script.answers.front();
    script.answers.pop_front();
    return answer;
  }

  QMessageBox box(ToQtIcon(icon), ToQt(caption), QString::fromStdString(LineBreaks(text)),
                  QMessageBox::NoButton, owner);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  QPushButton* first = nullptr;
  QPushButton* second = nullptr;
  // These defaults serve the OK and OK/Cancel sets; Retry/Cancel changes only the first, Yes/No
  // both.
  BoxAnswer first_answer = BoxAnswer::kOk, second_answer = BoxAnswer::kCancel;
  switch (buttons) {
    case BoxButtons::kOk:
      first = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      box.setEscapeButton(first);
      break;
    case BoxButtons::kYesNo:
      first = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
      second = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
      first_answer = BoxAnswer::kYes;
      second_answer = BoxAnswer::kNo;
      box.setEscapeButton(second);
      break;
    case BoxButtons::kRetryCancel:
      first = box.addButton(QStringLiteral("&Retry"), QMessageBox::AcceptRole);
      second = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
      first_answer = BoxAnswer::kRetry;
      box.setEscapeButton(second);
      break;
    case BoxButtons::kOkCancel:
      first = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      second = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
      box.setEscapeButton(second);
      break;
  }
  box.setDefaultButton(first);
  box.exec();
  // Any way out other than the first button counts as the second; a box with one button has just
  // one answer to give.
  if (box.clickedButton() == first) return first_answer;
  if (second) return second_answer;
  return first_answer;
}

void SetNextAnswer(BoxAnswer answer) { TheScript().answers.push_back(answer); }

void SetBoxObserver(std::function<void(const BoxRecord&)> observer) {
  TheScript().observer = std::move(observer);
}

void ResetBoxScript() {
  TheScript().answers.clear();
  TheScript().observer = nullptr;
}

int PendingAnswers() { return static_cast<int>(TheScript().answers.size()); }

}  // namespace ui
