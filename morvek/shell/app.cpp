// The windowed program: TMorvekApp, its main window and its message loop.
#include "morvek/shell/app.h"

#include <cstdio>

#include "morvek/resources/resources.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/morvek_app.h"
#include "morvek/shell/tmorvek.h"
#include "morvek/shell/window_texts.h"
#include "platform/profile.h"
#include "ui/single_instance.h"

namespace morvek {

std::unique_ptr<Frame> CreateMainWindow(ui::SingleInstance* instance) {
  RegisterMorvekIcons();
  auto* client = new TMorvek;
  auto frame = std::make_unique<Frame>(client);
  client->SetupWindow();
  frame->show();
  if (instance) {
    Frame* f = frame.get();
    instance->SetMessageHandler([f](const QByteArray& message) {
      if (message == QByteArray(text::kSecondStart.data(),
                                static_cast<qsizetype>(text::kSecondStart.size())))
        f->Client().SecondStart();
    });
  }
  return frame;
}

TMorvekApp::TMorvekApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromUtf8(text::kAppName.data(),
                                       static_cast<qsizetype>(text::kAppName.size())));
  setQuitOnLastWindowClosed(false);
}

int TMorvekApp::Run() {
  QString settings_dir = QString::fromStdString(platform::WindowsDirectory());
  ui::SingleInstance instance(ui::SingleInstance::KeyFor("morvek", settings_dir));
  QByteArray hello(text::kSecondStart.data(), static_cast<qsizetype>(text::kSecondStart.size()));
  switch (instance.Acquire(hello, nullptr)) {
    case ui::SingleInstance::Result::Running:
      // The first instance has come to the centre; this one ends.
      return 0;
    case ui::SingleInstance::Result::Failed:
      std::fprintf(stderr, "morvek: single instance check: %s\n",
                   instance.Error().toLocal8Bit().constData());
      break;
    case ui::SingleInstance::Result::First:
      break;
  }
  std::unique_ptr<Frame> frame = CreateMainWindow(&instance);
  QtHost::SetLoopRunning(true);
  int status = exec();
  QtHost::SetLoopRunning(false);
  std::optional<int> ended = frame->Client().Host().ExitStatus();
  frame.reset();
  return ended.value_or(status);
}

int RunWindowed(int argc, char** argv) {
  TMorvekApp app(argc, argv);
  return app.Run();
}

}  // namespace morvek
