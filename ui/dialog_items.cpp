/*
 * Builds live Qt widgets from a table of controls and then serves them by id. The constructor
 * walks the table once: each rectangle is converted to pixels, Make creates and places the widget,
 * runs of radios are gathered into groups and clicks are wired to the command handler; stacking
 * and Tab order follow when all widgets exist. Later calls go through Find to an Entry, whose kind
 * decides which Qt type the stored widget pointer is cast to, so kind and widget must always
 * match. The widgets are children of the parent, which owns them.
 */
#include "ui/dialog_items.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QValidator>

#include "ui/icons.h"
#include "ui/message_box.h"
#include "ui/text_fit.h"

namespace ui {

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsStatic(Kind kind) {
  return kind == Kind::kTextLeft || kind == Kind::kTextLeftNoWrap || kind == Kind::kTextRight ||
         kind == Kind::kTextCentre;
}

// A static text's words into its label; with kFit broken to the label's rectangle.
void ShowStaticText(QLabel* label, unsigned style, std::string_view text) {
  QString all = QString::fromStdString(LineBreaks(text));
  // Without kFit the label does its own wrapping and nothing is measured.
  if (!(style & kFit)) {
    label->setText(all);
    return;
  }
  const QRect room = label->contentsRect();
  FittedText fitted =
      FitLines(all, label->font(), room.width(), LinesThatFit(label->font(), room.height()));
  label->setText(fitted.shown);
  // The tooltip is cleared when the text fits, so that a new short text does not keep the tooltip
  // of an earlier long one.
  label->setToolTip(fitted.elided ? all : QString());
}

bool IsButton(Kind kind) {
  return kind == Kind::kCheckBox || kind == Kind::kRadio || kind == Kind::kPushButton ||
         kind == Kind::kPictureButton;
}

// A DOS path: a drive letter and a colon first.
bool IsDosPath(const QString& s) {
  // isLetter accepts letters of every script, so the test below 128 narrows it to A-Z and a-z:
  // "c:" passes, "/srv" and "é:" do not.
  return s.size() >= 2 && s[1] == QLatin1Char(':') && s[0].unicode() < 128 && s[0].isLetter();
}

// Typing stops once the text fills the field (an edit field without kScroll); with
// kUppercase letters become capitals while the text is a DOS path, so that a host path
// (/srv/bbs/data) keeps its case. Deleting is always allowed.
class EditValidator : public QValidator {
 public:
  EditValidator(QLineEdit* edit, bool fit, bool upper)
      : QValidator(edit), edit_(edit), fit_(fit), upper_(upper) {
    // The line edit hands over the new text only; remember the length it had.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { length_ = t.size(); });
  }
  State validate(QString& input, int&) const override {
    // Capitals come before the width check because they are usually wider than small letters; the
    // field must have room for what it will really show.
    if (upper_ && IsDosPath(input)) input = input.toUpper();
    // Only a text longer than the last one is measured, so a shorter text passes even if it is
    // still too wide.
    if (fit_ && input.size() > length_) {
      int frame = edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit_);
      QMargins m = edit_->textMargins();
      // The frame counts on both sides, and 4 more pixels are kept free: a field 100 wide with a
      // frame of 2 and no margins has 100 - 4 - 4 = 92 pixels for text.
      int room = edit_->width() - 2 * frame - m.left() - m.right() - 4;
      // Invalid makes the line edit drop the keystroke; Intermediate would let it in.
      if (edit_->fontMetrics().horizontalAdvance(input) > room) return Invalid;
    }
    return Acceptable;
  }

 private:
  QLineEdit* edit_;
  bool fit_, upper_;
  qsizetype length_ = 0;
};

// A button that shows a drawn face instead of text; the face follows the enabled state.
class PictureButton : public QPushButton {
 public:
  PictureButton(int id, std::string_view text, QWidget* parent)
      : QPushButton(parent), id_(id), text_(text) {}
  // Draws the face 6 pixels smaller than the button in each direction. The icon size must be set
  // to match, or Qt would scale the picture down to its default icon size.
  void UpdateFace() {
    QSize face = size() - QSize(6, 6);
    setIconSize(face);
    setIcon(QIcon(ButtonFace(id_, text_, face, isEnabled())));
  }

 protected:
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::EnabledChange) UpdateFace();
    QPushButton::changeEvent(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    QPushButton::resizeEvent(e);
    // The constructor draws no face, but Qt sends a resize event before a widget is first shown,
    // so the button does not appear blank.
    UpdateFace();
  }

 private:
  int id_;
  std::string text_;
};

// A check box or radio button whose text is wider than its rectangle (another font than
// the template was made for): its letters closer together, at most a pixel each, then
// the button as wide as the rest needs, so that the whole text shows where it stood.
void FitButtonText(QAbstractButton* button, QRect* rect) {
  int excess = button->sizeHint().width() - rect->width();
  if (excess <= 0) return;
  QString text = button->text();
  // The access key mark is not drawn as a letter and must not count as one.
  text.remove(QLatin1Char('&'));
  // A single letter has no gaps to close, and the division below would be by zero.
  if (text.size() > 1) {
    QFont f = button->font();
    // Spreads the excess, plus one pixel to spare, over the gaps between letters. With 11 letters
    // an excess of 5 gives 6 / 10 = 0.6 pixel per gap; an excess of 20 would give 2.1 and is
    // capped at 1.
    qreal squeeze = qMin(1.0, (excess + 1.0) / (text.size() - 1));
    f.setLetterSpacing(QFont::AbsoluteSpacing, -squeeze);
    button->setFont(f);
  }
  // The size hint is asked again because the new spacing has changed it; the rectangle can only
  // grow here.
  rect->setWidth(qMax(rect->width(), button->sizeHint().width()));
}

QFrame* MakeFrame(QWidget* parent, int shape, int shadow) {
  auto* frame = new QFrame(parent);
  frame->setFrameStyle(shape | shadow);
  frame->setLineWidth(1);
  // Clicks pass through to whatever lies below, so a frame stacked above other controls does not
  // block them.
  frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  frame->setFocusPolicy(Qt::NoFocus);
  return frame;
}

}  // namespace

// Keeps a reference to t, not a copy, so the template must outlive this object. The click handlers
// hold this object's address, so it must also live as long as the widgets can deliver clicks.
DialogItems::DialogItems(QWidget* parent, const Template& t)
    : template_(t), units_(BaseUnitsOf(parent->font())) {
  QButtonGroup* group = nullptr;
  for (const Control& c : t.controls) {
    QRect rect = UnitsToPixels(c.x, c.y, c.cx, c.cy, units_);
    QWidget* w = Make(parent, c, rect);
    // Done after Make, so that a picture button gets the change event and redraws its face greyed.
    if (c.style & kDisabled) w->setEnabled(false);
    if (c.kind == Kind::kRadio) {
      // Radio, radio, radio with kGroup, edit, radio gives three groups: the first two, the third
      // alone, and the last alone because the edit ended the run.
      if (!group || (c.style & kGroup)) {
        group = new QButtonGroup(parent);
        groups_.push_back(group);
      }
      group->addButton(static_cast<QAbstractButton*>(w));
    } else {
      group = nullptr;
    }
    if (IsButton(c.kind)) {
      int id = c.id;
      // The handler is looked up at the click, so it may be set or replaced after construction. Qt
      // emits clicked for user clicks but not for setChecked, so CheckButton does not reach the
      // handler.
      QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, parent,
                       [this, id] {
                         if (on_command_) on_command_(id);
                       });
    }
    entries_.push_back({c.id, c.kind, c.style, w, std::string(c.text)});
    widgets_.push_back(w);
  }
  // The first control of the table lies on top, as in the old dialogs.
  for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) (*it)->raise();
  // Tab order is table order.
  QWidget* previous = nullptr;
  for (QWidget* w : widgets_) {
    // Frames and labels take no focus; linking them in would only lengthen the chain.
    if (w->focusPolicy() == Qt::NoFocus) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

DialogItems::~DialogItems() = default;

// Creates the widget for one control and places it. The rectangle is a copy that an icon or a wide
// button may change, so setGeometry comes after all such changes.
QWidget* DialogItems::Make(QWidget* parent, const Control& c, QRect rect) {
  QWidget* w = nullptr;
  switch (c.kind) {
    case Kind::kTextLeft:
    case Kind::kTextLeftNoWrap:
    case Kind::kTextRight:
    case Kind::kTextCentre: {
      auto* label = new QLabel(parent);
      // Keeps Qt from reading a text with angle brackets as rich text.
      label->setTextFormat(Qt::PlainText);
      label->setText(QString::fromStdString(LineBreaks(c.text)));  // fitted once it has its place
      Qt::Alignment h = c.kind == Kind::kTextRight    ? Qt::AlignRight
                        : c.kind == Kind::kTextCentre ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
      label->setAlignment(h | Qt::AlignTop);
      label->setWordWrap(c.kind != Kind::kTextLeftNoWrap);
      w = label;
      break;
    }
    case Kind::kEdit: {
      auto* edit = new QLineEdit(parent);
      edit->setText(ToQt(c.text));
      if (c.style & kAlignRight) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // Comes second, so centring wins if both alignment bits are set.
      if (c.style & kAlignCentre) edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
      bool fit = !(c.style & kScroll);
      bool upper = (c.style & kUppercase) != 0;
      if (fit || upper) edit->setValidator(new EditValidator(edit, fit, upper));
      edit->setTextMargins(0, 0, 0, 0);
      w = edit;
      break;
    }
    case Kind::kCheckBox: w = new QCheckBox(ToQt(c.text), parent); break;
    case Kind::kRadio: {
      auto* radio = new QRadioButton(ToQt(c.text), parent);
      // Qt would otherwise make all ungrouped radios of one parent exclude each other; here the
      // button groups alone decide that.
      radio->setAutoExclusive(false);
      w = radio;
      break;
    }
    case Kind::kPushButton: {
      auto* button = new QPushButton(ToQt(c.text), parent);
      if (c.style & kDefault) button->setDefault(true);
      w = button;
      break;
    }
    case Kind::kPictureButton: {
      auto* button = new PictureButton(c.id, c.text, parent);
      if (c.style & kDefault) button->setDefault(true);
      QString word = ToQt(c.text);
      // The face is a picture, so the word for screen readers and the tooltip must come from
      // elsewhere: the control's text, or a fixed word for the three known ids.
      if (word.isEmpty())
        word = c.id == kIdOk ? "OK" : c.id == kIdCancel ? "Cancel" : c.id == kIdHelp ? "Help" : "";
      button->setAccessibleName(word.remove(QLatin1Char('&')));
      button->setToolTip(button->accessibleName());
      w = button;
      break;
    }
    case Kind::kSunkenFrame: w = MakeFrame(parent, QFrame::Panel, QFrame::Sunken); break;
    case Kind::kRaisedFrame: w = MakeFrame(parent, QFrame::Panel, QFrame::Raised); break;
    case Kind::kSeparator:
      w = MakeFrame(parent, c.cx >= c.cy ? QFrame::HLine : QFrame::VLine, QFrame::Sunken);
      break;
    case Kind::kIcon: {
      auto* label = new QLabel(parent);
      label->setPixmap(IconPixmap(c.text, 32));
      // An icon control takes the icon's size, whatever the template says.
      rect.setSize(QSize(32, 32));
      w = label;
      break;
    }
  }
  if (IsStatic(c.kind) || c.kind == Kind::kIcon) w->setFocusPolicy(Qt::NoFocus);
  if (c.id != -1) w->setObjectName(QStringLiteral("item%1").arg(c.id));
  if (c.kind == Kind::kCheckBox || c.kind == Kind::kRadio)
    FitButtonText(static_cast<QAbstractButton*>(w), &rect);
  w->setGeometry(rect);
  // Needs the final geometry, since the lines are broken to the label's own rectangle.
  if (IsStatic(c.kind) && (c.style & kFit)) ShowStaticText(static_cast<QLabel*>(w), c.style, c.text);
  return w;
}

// The first match wins, so of several controls with id -1 only the first can be found. The pointer
// stays good because entries_ grows only in the constructor.
const DialogItems::Entry* DialogItems::Find(int id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

DialogItems::Entry* DialogItems::Find(int id) {
  for (Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

QWidget* DialogItems::Item(int id) const {
  const Entry* e = Find(id);
  return e ? e->widget : nullptr;
}

// An edit field is asked directly because the user changes it. Other kinds answer from the Entry,
// since a label may show added line breaks or a cut text.
std::string DialogItems::GetItemText(int id) const {
  const Entry* e = Find(id);
  if (!e) return std::string();
  if (e->kind == Kind::kEdit) return static_cast<QLineEdit*>(e->widget)->text().toStdString();
  return e->text;
}

// Stores the text for every kind, then updates what is shown. Frames and icons only store it, and
// a check box or radio keeps the width and spacing Make gave it.
void DialogItems::SetItemText(int id, std::string_view text) {
  Entry* e = Find(id);
  if (!e) return;
  e->text = std::string(text);
  if (IsStatic(e->kind)) {
    ShowStaticText(static_cast<QLabel*>(e->widget), e->style, text);
  } else if (e->kind == Kind::kEdit) {
    static_cast<QLineEdit*>(e->widget)->setText(ToQt(text));
  } else if (e->kind == Kind::kPictureButton) {
    // Must be tested before IsButton, which is also true for this kind and would write the text
    // beside the drawn face.
    e->widget->setAccessibleName(ToQt(text).remove(QLatin1Char('&')));
  } else if (IsButton(e->kind)) {
    static_cast<QAbstractButton*>(e->widget)->setText(ToQt(text));
  }
}

bool DialogItems::IsButtonChecked(int id) const {
  const Entry* e = Find(id);
  if (!e || (e->kind != Kind::kCheckBox && e->kind != Kind::kRadio)) return false;
  return static_cast<QAbstractButton*>(e->widget)->isChecked();
}

void DialogItems::CheckButton(int id, bool checked) {
  Entry* e = Find(id);
  if (!e || (e->kind != Kind::kCheckBox && e->kind != Kind::kRadio)) return;
  auto* button = static_cast<QAbstractButton*>(e->widget);
  QButtonGroup* group = button->group();
  // An exclusive group would refuse to clear its checked button.
  if (group) group->setExclusive(false);
  // With exclusivity off Qt clears nothing by itself, so the others are cleared by hand. Clearing
  // a radio leaves them alone, and the group may then have none checked.
  if (checked && group)
    for (QAbstractButton* other : group->buttons())
      if (other != button) other->setChecked(false);
  button->setChecked(checked);
  if (group) group->setExclusive(true);
}

void DialogItems::EnableItem(int id, bool enable) {
  if (Entry* e = Find(id)) e->widget->setEnabled(enable);
}

// Also false while the parent is disabled, because Qt counts a child of a disabled widget as
// disabled.
bool DialogItems::IsItemEnabled(int id) const {
  const Entry* e = Find(id);
  return e && e->widget->isEnabled();
}

// Taken from the template, not from the widgets: 200 by 80 units with base units 6 and 13 give 300
// by 130 pixels.
QSize DialogItems::ClientSize() const {
  return QSize(UnitsToPixelsX(template_.cx, units_), UnitsToPixelsY(template_.cy, units_));
}

}  // namespace ui
