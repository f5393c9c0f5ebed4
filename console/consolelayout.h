#pragma once

#include <QFont>
#include <QPoint>
#include <QSize>

#include <span>

class QWidget;
class TwipScale;

// Where the console's controls stand and what they say, as the design lays
// them out in twips; the window adds what they do.
namespace ConsoleLayout {

enum class Kind {
    Button,
    Label,
    Option,
    // A titled group box that is always on show.
    Frame,
    // A stage or information panel: hidden until the window puts it in its
    // slot, and painted over whatever lies under it.
    Panel,
    // A panel with neither border nor caption.
    BarePanel,
    List,
    TextBox,
    Slider,
};

enum Flag {
    Plain = 0,
    Hidden = 0x1,
    Disabled = 0x2,
    RightAligned = 0x4,
    Underlined = 0x8,
};

struct Control
{
    const char *name;
    // The panel it sits in, by name; the window when null.
    const char *parent;
    Kind kind;
    const char16_t *text;
    // From the parent's top-left corner.
    int left;
    int top;
    int width;
    int height;
    int flags = 0;
    // The button group it belongs to and its id there.
    const char *group = nullptr;
    int id = -1;
};

inline constexpr QSize kClientArea{4425, 5760};

// In creation order, which is stacking order: a control lies above those
// listed before it.
std::span<const Control> controls();

// The stand-in for the design's dialog font.
QFont dialogFont();

// Creates every control, and the button groups they name, as children of
// window, each with its name as objectName.
void build(QWidget &window, const TwipScale &scale);

} // namespace ConsoleLayout
