/*
 * Shows HTML help in a single reusable window. The static Show functions go through Get, which
 * creates the window if there is none and attaches it to an open modal dialog; they then call
 * ShowDocument for a topic of the help file or ShowPage for HTML built here. Both paths end in
 * Present, which brings the window forward. anchor_ records what is on display and decides how a
 * clicked link is handled.
 */
#include "morvek/dialogs/help_viewer.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/dos_path.h"
#include "ui/dialog_units.h"

namespace morvek {

namespace {

// The one viewer. It is destroyed on closing (WA_DeleteOnClose) or together with a parent, and
// QPointer then becomes null by itself, so test it before use.
QPointer<HelpViewer> the_viewer;
// While this is empty, HelpFile searches the usual places.
std::string help_file_override;

constexpr char kTitle[] = "Lord Morvek Help";

// The viewer's own page: how to move around in it.
constexpr char kUsingHelp[] = R"(<html><body>
<h2>Using help</h2>
<p>This window shows the help of Lord Morvek. The program opens it at the topic that belongs
to where you are: the <b>Help</b> button of a settings dialog shows that dialog's topic,
and <b>Help &gt; Contents</b> in the main window shows the list of topics.</p>
<ul>
<li>Click an underlined phrase to go to the topic it names.</li>
<li><b>Contents</b> goes back to the list of topics.</li>
<li>Scroll with the mouse wheel, the scroll bar, or Page Up and Page Down.</li>
<li><b>Close</b> or the Escape key closes this window. Asking for help again opens it
where you asked.</li>
</ul>
<p>You can keep this window open beside a settings dialog while you fill the dialog in.
There is one help window: asking for another topic shows it in the same window.</p>
<p><a href="#contents">Contents</a></p>
</body></html>)";

// Paths and topic names are put into HTML pages, where characters such as < and & would otherwise
// be read as markup.
QString Escaped(const std::string& s) { return QString::fromStdString(s).toHtmlEscaped(); }

}  // namespace

HelpViewer::HelpViewer() : QWidget(nullptr, Qt::Window), browser_(new QTextBrowser(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("helpViewer");
  setWindowTitle(kTitle);
  setFont(ui::DialogFont());
  auto* contents = new QPushButton("&Contents", this);
  auto* using_help = new QPushButton("&Using help", this);
  auto* close = new QPushButton("C&lose", this);
  contents->setObjectName("helpContents");
  using_help->setObjectName("helpUsing");
  close->setObjectName("helpClose");
  for (QPushButton* b : {contents, using_help, close}) b->setAutoDefault(false);
  connect(contents, &QPushButton::clicked, this, [this] { ShowDocument("contents"); });
  connect(using_help, &QPushButton::clicked, this,
          [this] { ShowPage(QString::fromUtf8(kUsingHelp), "usinghelp"); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  browser_->setObjectName("helpText");
  // The browser follows links by itself, so the handler below only keeps anchor_ in step or loads
  // the document. Web links are not passed on to the system's browser.
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(false);
  // Links within the document go to their anchor; the built-in page links back into it.
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    if (url.hasFragment() && url.path().isEmpty()) {
      std::string anchor = url.fragment().toStdString();
      // The built-in pages do not contain the topics, so a link such as #contents has to load the
      // help document first. Within the document the browser does the scrolling, and only anchor_
      // needs updating.
      if (anchor_ == "usinghelp" || anchor_ == "missing") ShowDocument(anchor);
      else anchor_ = anchor;
    }
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(using_help);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(buttons);
  layout->addWidget(browser_);
  resize(460, 520);
}

void HelpViewer::SetHelpFile(std::string path) { help_file_override = std::move(path); }

std::string HelpViewer::HelpFile() {
  if (!help_file_override.empty()) return help_file_override;
  // Found without regard to case, as the old platform did: an installed morvek.hlp counts.
  // Beside the program (the old installer's layout), else where cmake --install and the
  // package put it, PREFIX/share/morvek beside PREFIX/bin.
  std::string dir = QCoreApplication::applicationDirPath().toStdString();
  std::string beside = dir + "/" + platform::ResolveComponent(dir, kHelpFileName);
  if (QFileInfo::exists(QString::fromStdString(beside))) return beside;
  std::string shared = dir + "/../share/morvek";
  std::string installed = shared + "/" + platform::ResolveComponent(shared, kHelpFileName);
  // When neither file exists, the path beside the program is returned, and that is the one the
  // error page of ShowDocument names.
  return QFileInfo::exists(QString::fromStdString(installed)) ? installed : beside;
}

HelpViewer* HelpViewer::Current() { return the_viewer.data(); }

HelpViewer* HelpViewer::Get(QWidget* owner) {
  if (!the_viewer) the_viewer = new HelpViewer;
  the_viewer->AttachTo(owner);
  return the_viewer.data();
}

void HelpViewer::AttachTo(QWidget* owner) {
  // A window outside the open modal dialog takes no input: the viewer joins the dialog
  // while it is open and leaves it when it closes, before the dialog is destroyed.
  QWidget* wanted = (owner && owner->window()->isModal()) ? owner->window()
                                                          : QApplication::activeModalWidget();
  // Stopping here when nothing changes also keeps a second handler from being connected to the
  // same dialog.
  if (parentWidget() == wanted) return;
  // setParent hides the window and can move it, so place and visibility are read first and
  // restored afterwards.
  QRect geometry = this->geometry();
  bool was_visible = isVisible();
  setParent(wanted, Qt::Window);
  if (was_visible) {
    setGeometry(geometry);
    show();
  }
  if (auto* dialog = qobject_cast<QDialog*>(wanted)) {
    connect(dialog, &QDialog::finished, this, [this, dialog] {
      // The viewer may have joined another dialog since; the end of this one must then leave it
      // where it is.
      if (parentWidget() != dialog) return;
      QRect g = this->geometry();
      bool visible = isVisible();
      // Qt deletes children with their parent, so the viewer has to be detached to outlive the
      // dialog.
      setParent(nullptr, Qt::Window);
      setGeometry(g);
      if (visible) show();
    }, Qt::SingleShotConnection);
  }
}

// Tests the pointer instead of calling Get, which would create a viewer nobody asked for.
void HelpViewer::FollowModal(QWidget* dialog) {
  if (the_viewer) the_viewer->AttachTo(dialog);
}

void HelpViewer::ShowContext(QWidget* owner, int context) {
  Get(owner)->ShowDocument("context" + std::to_string(context));
}

void HelpViewer::ShowContents(QWidget* owner) { Get(owner)->ShowDocument("contents"); }

void HelpViewer::ShowUsingHelp(QWidget* owner) {
  Get(owner)->ShowPage(QString::fromUtf8(kUsingHelp), "usinghelp");
}

void HelpViewer::Quit() {
  if (the_viewer) {
    the_viewer->close();
    // close() on a WA_DeleteOnClose widget only schedules the deletion for the event loop; this
    // destroys the viewer at once. Had it already gone, the pointer would be null and the delete
    // would do nothing.
    delete the_viewer.data();
  }
}

void HelpViewer::ShowDocument(const std::string& anchor) {
  std::string path = HelpFile();
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    ShowPage("<html><body><h2>Help is not available</h2><p>The help file <b>" +
                 Escaped(std::string(kHelpFileName)) + "</b> could not be opened:</p><p><tt>" +
                 Escaped(path) + "</tt></p><p>It belongs in the program's directory.</p>"
                 "</body></html>",
             "missing");
    return;
  }
  QString html = QString::fromUtf8(file.readAll());
  // A topic counts as present only if the file contains this exact text, such as
  // name="context3120" with double quotes. An id attribute or single quotes would lead to the
  // "Topic not found" page.
  QString marker = QString("name=\"%1\"").arg(QString::fromStdString(anchor));
  if (!html.contains(marker)) {
    // The 7 characters of "context" are skipped, so "context3125" is reported as "context number
    // 3125".
    std::string topic = anchor.rfind("context", 0) == 0
                            ? "context number " + anchor.substr(7)
                            : "the topic \"" + anchor + "\"";
    ShowPage("<html><body><h2>Topic not found</h2><p>The help file <b>" +
                 Escaped(std::string(kHelpFileName)) + "</b> has no topic for " +
                 Escaped(topic) + ".</p><p><a href=\"#contents\">Contents</a></p></body></html>",
             "missing");
    return;
  }
  browser_->setHtml(html);
  browser_->scrollToAnchor(QString::fromStdString(anchor));
  anchor_ = anchor;
  Present();
  // Scrolling needs the laid-out document; do it again once the window has its size.
  browser_->scrollToAnchor(QString::fromStdString(anchor));
}

// anchor is here a label for the page, "usinghelp" or "missing", and not a place to scroll to. The
// link handler in the constructor compares against these two words, so a new built-in page with
// links into the document needs its label added there.
void HelpViewer::ShowPage(const QString& html, const std::string& anchor) {
  browser_->setHtml(html);
  anchor_ = anchor;
  Present();
}

void HelpViewer::Present() {
  show();
  // show() leaves a minimized window minimized, so it has to be restored separately.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

// Escape closes the viewer, which also destroys it; other keys keep their usual handling.
void HelpViewer::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace morvek
