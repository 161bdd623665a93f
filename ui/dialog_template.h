#pragma once
// A dialog template: the table of controls that a window or dialog is made from, in
// dialog units, as the old resource compiler stored it. The table is plain data (usually
// constexpr, in a resources folder); TemplateWidget and TemplateDialog make the widgets.
#include <span>
#include <string_view>

namespace ui {

// What a control is. The look is ours; ids, texts, kinds and positions are the template's.
enum class Kind {
  kTextLeft,        // static text, left-aligned, word wrap
  kTextLeftNoWrap,  // static text, left-aligned, one line
  kTextRight,       // static text, right-aligned, word wrap
  kTextCentre,      // static text, centred, word wrap
  kEdit,            // one-line edit field with a border
  kCheckBox,        // toggles itself when clicked
  kRadio,           // a run of consecutive radios is one group: selecting one clears the rest
  kPushButton,      // a button with its text
  kPictureButton,   // a button with a drawn face: kIdOk, kIdCancel, kIdHelp
  kSunkenFrame,     // shaded panel or group frame, drawn sunken
  kRaisedFrame,     // shaded panel, drawn raised
  kSeparator,       // a sunken line, horizontal when wider than high
  kIcon,            // the icon named by the control's text (see icons.h)
};

// The ids of the picture buttons, the same in every dialog.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdHelp = 998;

// Style role bits of a control.
enum Style : unsigned {
  kPlain = 0,
  kShaded = 1u << 0,     // the custom-control library's text look (a plain label here)
  kDisabled = 1u << 1,   // created disabled
  kDefault = 1u << 2,    // the default button (Enter)
  kScroll = 1u << 3,     // edit: text may be longer than the field; without it, typing
                         // stops when the text fills the field's width
  kAlignRight = 1u << 4, // edit: text right-aligned
  kAlignCentre = 1u << 5,// edit: text centred
  kUppercase = 1u << 6,  // edit: letters typed become capitals while it holds a DOS path
  kGroup = 1u << 7,      // radio: starts a new group even right after another radio
  kFit = 1u << 8,        // static text: broken into the lines its rectangle holds (a path
                         // too); a longer text is cut visibly and whole in its tooltip
};

// One control of a template. Positions and sizes in dialog units.
struct Control {
  int id;  // -1 for controls that no code addresses
  Kind kind;
  std::string_view text;
  unsigned style;
  int x, y, cx, cy;
};

// One window or dialog. x, y: the dialog's place in dialog units (its owner decides from
// where they count); cx, cy: the size of its client area.
struct Template {
  std::string_view name;     // resource name ("MORVEK")
  std::string_view caption;
  int x, y, cx, cy;
  std::span<const Control> controls;  // in Tab order, the first on top
};

}  // namespace ui
