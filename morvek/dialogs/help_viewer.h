#pragma once
// The help viewer: a small window that shows the program's help document MORVEK.HLP
// (HTML, installed beside the program) at a context number, at its contents, or its own
// page on using help. There is one viewer; asking again brings it forward. While a modal
// dialog is open the viewer belongs to it, so it still takes the mouse and keyboard, and
// it goes back to being a window of its own when the dialog closes.
#include <QWidget>
#include <string>
#include <string_view>

class QTextBrowser;

namespace morvek {

inline constexpr std::string_view kHelpFileName = "MORVEK.HLP";
// Context numbers of MORVEK.HLP: every settings dialog but the Log File dialog, and that.
inline constexpr int kHelpGeneral = 3120;
inline constexpr int kHelpLogFile = 3125;

class HelpViewer : public QWidget {
 public:
  // Opens MORVEK.HLP at the topic of a context number (the anchor "context<number>").
  static void ShowContext(QWidget* owner, int context);
  // Opens MORVEK.HLP at its contents (the anchor "contents").
  static void ShowContents(QWidget* owner);
  // The viewer's own help on using help.
  static void ShowUsingHelp(QWidget* owner);
  // A modal dialog has opened: an open viewer joins it, so that it can still be read and
  // scrolled beside the dialog. Nothing when no viewer is open.
  static void FollowModal(QWidget* dialog);
  // Closes the viewer if it is open.
  static void Quit();
  // The open viewer, or nullptr.
  static HelpViewer* Current();

  // Where MORVEK.HLP is looked for: beside the program, else in ../share/morvek (the
  // installed layout), its name matched without regard to case, unless set (tests).
  static void SetHelpFile(std::string path);
  static std::string HelpFile();

  // The anchor shown last ("contents", "context3120", "usinghelp"), or "missing" when the
  // file or the topic could not be found.
  const std::string& Anchor() const { return anchor_; }
  QTextBrowser* Browser() const { return browser_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  HelpViewer();
  static HelpViewer* Get(QWidget* owner);
  void AttachTo(QWidget* owner);
  void ShowDocument(const std::string& anchor);
  void ShowPage(const QString& html, const std::string& anchor);
  void Present();

  QTextBrowser* browser_;
  std::string anchor_;
};

}  // namespace morvek
