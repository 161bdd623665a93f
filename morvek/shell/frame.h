#pragma once
// The plain frame window around TMorvek: title, icon MORVEK1, menu MAINMENU, no maximize
// box, sized to its client. It owns the client; its close requests go to the client's
// close routes, and only Destroy really closes it.
#include <QMainWindow>
#include <map>

class QAction;

namespace morvek {

class TMorvek;

class Frame : public QMainWindow {
 public:
  // Takes ownership of client and builds the menu, whose commands go to it.
  explicit Frame(TMorvek* client);

  TMorvek& Client() { return *client_; }
  // The menu command's action, or nullptr.
  QAction* MenuItem(int id) const;

  // Shows the frame with a platform show command (1 normal, 7 minimized without taking
  // the focus, ...); state changes made here are not system commands.
  void ShowWith(int show_command);
  // Puts TMorvek back over the whole client area at its normal size (after a fall).
  void ResetClient();
  // Destroys the frame: it closes for good and the program's loop ends.
  void Destroy();
  bool Destroyed() const { return destroyed_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  TMorvek* client_;
  std::map<int, QAction*> menu_;
  bool destroyed_ = false;
  bool programmatic_ = false;  // a state change of ShowWith, not of the user
};

}  // namespace morvek
