#pragma once
// TMorvekApp: the application ("Morvek") and the creation of its main window.
#include <QApplication>
#include <memory>

namespace ui {
class SingleInstance;
}

namespace morvek {

class Frame;

// The application's one override: TMorvek from "MORVEK" inside its frame, set up (the
// set-up's boxes appear before the frame shows), then shown. A later start of the program
// (instance's message) brings this window to the centre. Tests call it directly.
std::unique_ptr<Frame> CreateMainWindow(ui::SingleInstance* instance);

class TMorvekApp : public QApplication {
 public:
  TMorvekApp(int& argc, char** argv);
  // Single instance, the main window, the message loop. Returns the exit status.
  int Run();
};

}  // namespace morvek
