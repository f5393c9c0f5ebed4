#include "consolelayout.h"

#include "game/gametexts.h"
#include "twipscale.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace ConsoleLayout {

namespace {

using enum Kind;

// Where the panels stand: two slots for each stage's pair, and the
// information area below.
constexpr QPoint kLeftSlot{120, 120};
constexpr QPoint kRightSlot{2040, 120};
constexpr QPoint kInformationArea{120, 3600};

// A pig's button reads the name the players read for that position.
constexpr const char16_t *position(int code)
{
    return GameTexts::kPositionNames[code].utf16();
}

constexpr Control kControls[] = {
    // The top: the start button over both slots. The anchor of the right
    // slot lies under everything.
    {"frame2anchor", nullptr, Label, u".", kRightSlot.x(), kRightSlot.y(), 255, 255},
    {"START", nullptr, Button, u"Click Here to host Hogtumble!", kLeftSlot.x(), kLeftSlot.y(), 4215, 975},

    // Where the pigs of the last throw landed; each group's ids are the
    // position codes, its buttons listed top to bottom.
    {"PigOne", nullptr, Frame, u"Pig 1", 120, 1200, 2055, 1815},
    {"PigTwo", nullptr, Frame, u"Pig 2", 2280, 1200, 2055, 1815},
    {"Option1_0", "PigOne", Option, position(0), 240, 240, 1335, 255, Plain, "Option1", 0},
    {"Option2_0", "PigTwo", Option, position(0), 240, 240, 1335, 255, Plain, "Option2", 0},
    {"Option1_5", "PigOne", Option, position(5), 240, 480, 1455, 255, Plain, "Option1", 5},
    {"Option2_5", "PigTwo", Option, position(5), 240, 480, 1455, 255, Plain, "Option2", 5},
    {"Option1_1", "PigOne", Option, position(1), 240, 720, 1455, 255, Plain, "Option1", 1},
    {"Option2_1", "PigTwo", Option, position(1), 240, 720, 1455, 255, Plain, "Option2", 1},
    {"Option1_2", "PigOne", Option, position(2), 240, 960, 1455, 255, Plain, "Option1", 2},
    {"Option2_2", "PigTwo", Option, position(2), 240, 960, 1335, 255, Plain, "Option2", 2},
    {"Option1_3", "PigOne", Option, position(3), 240, 1200, 1335, 255, Plain, "Option1", 3},
    {"Option2_3", "PigTwo", Option, position(3), 240, 1200, 1335, 255, Plain, "Option2", 3},
    {"Option1_4", "PigOne", Option, position(4), 240, 1440, 1455, 255, Plain, "Option1", 4},
    {"Option2_4", "PigTwo", Option, position(4), 240, 1440, 1335, 255, Plain, "Option2", 4},

    // The information row; the three "Hide." buttons share one place.
    {"infotag", nullptr, Label, u"Information:", 120, 3120, 1455, 255, Underlined},
    {"showfix", nullptr, Button, u"Fix", 1440, 3120, 735, 375, Hidden},
    {"showextra", nullptr, Button, u"Players / DPs", 2280, 3120, 1335, 375},
    {"showhelp", nullptr, Button, u"Help?", 3720, 3120, 615, 375},
    {"hidehelp", nullptr, Button, u"Hide.", 3720, 3120, 615, 375, Hidden},
    {"hideextra", nullptr, Button, u"Hide.", 3720, 3120, 615, 375, Hidden},
    {"hidefix", nullptr, Button, u"Hide.", 3720, 3120, 615, 375, Hidden},

    // The stage panels, two to a stage, in their slots.
    {"regfrm", nullptr, Panel, u"Registration:", kLeftSlot.x(), kLeftSlot.y(), 1815, 1095},
    {"REGSbutton", "regfrm", Button, u"REGS", 120, 240, 1575, 735},
    {"regfrm2", nullptr, Panel, u"", kRightSlot.x(), kRightSlot.y(), 2295, 1095},
    {"Label8", "regfrm2", Label, u"When registrations are finished, Continue.", 120, 120, 2055, 495},
    {"Command7", "regfrm2", Button, u"Continue to Select Odds", 120, 600, 2055, 375},
    {"OddsSet", nullptr, Panel, u"Select Odds", kLeftSlot.x(), kLeftSlot.y(), 1815, 1095},
    {"normal", "OddsSet", Option, u"Normal Odds ", 120, 240, 1335, 375, Plain, "odds"},
    {"easy", "OddsSet", Option, u"Easy Odds", 120, 600, 1335, 375, Plain, "odds"},
    {"OddsSet2", nullptr, Panel, u"Confirm Odds", kRightSlot.x(), kRightSlot.y(), 2295, 1095},
    {"Label9", "OddsSet2", Label, u"Ready?", 120, 240, 2055, 255},
    {"Command8", "OddsSet2", Button, u"Continue to Game", 120, 600, 2055, 375},
    {"hgtmainfrm", nullptr, Panel, u"Gameplay:", kLeftSlot.x(), kLeftSlot.y(), 1815, 1095},
    {"PIGSbutton", "hgtmainfrm", Button, u"PIGS", 120, 240, 1575, 735},
    {"RollStats", nullptr, Panel, u"Current Roll", kRightSlot.x(), kRightSlot.y(), 2295, 1095},
    {"playername", "RollStats", Label, u"Player", 120, 240, 1095, 255, RightAligned},
    {"Label4", "RollStats", Label, u"'s Roll", 1320, 240, 855, 255},
    {"Label1", "RollStats", Label, u"Roll Score:", 120, 480, 1095, 255, RightAligned},
    {"RollTotal", "RollStats", Label, u"0", 1320, 480, 855, 255},
    {"Label2", "RollStats", Label, u"Player Total:", 120, 720, 1095, 255, RightAligned},
    {"Saved", "RollStats", Label, u"0", 1320, 720, 855, 255},

    // The information area: the help text, the help tabs, the players and
    // door prize tools, and above them all the fixes.
    {"HelpCaption", nullptr, Label, u"HELP Information.", kInformationArea.x(), kInformationArea.y(), 4215, 1095,
     Hidden},
    {"HelpFrm", nullptr, Panel, u"Help", kInformationArea.x(), kInformationArea.y(), 4215, 1215},
    {"helptab_0", "HelpFrm", Button, u"Help: REGS button", 120, 240, 1935, 255, Plain, "helptab", 0},
    {"helptab_1", "HelpFrm", Button, u"Help: Normal Odds", 120, 480, 1935, 255, Plain, "helptab", 1},
    {"helptab_2", "HelpFrm", Button, u"Help: Easy Odds", 120, 720, 1935, 255, Plain, "helptab", 2},
    {"helptab_3", "HelpFrm", Button, u"Help:PIGS button", 2160, 240, 1935, 255, Plain, "helptab", 3},
    {"helptab_4", "HelpFrm", Button, u"Help: ALERT", 2160, 480, 1935, 255, Plain, "helptab", 4},
    {"hideshortcut", "HelpFrm", Button, u"Hide.", 3600, 840, 615, 375},
    {"extras", nullptr, BarePanel, nullptr, kInformationArea.x(), kInformationArea.y(), 4215, 1215},
    {"plyrlist", "extras", List, nullptr, 0, 0, 2295, 840},
    {"Frame2", "extras", Frame, u"ALERT AMMOUNT", 2400, 120, 1695, 615},
    {"ALERTset", "Frame2", TextBox, u"100", 120, 240, 1455, 285},
    {"Command3", "extras", Button, u"List Players", 0, 840, 1095, 375},
    {"scores", "extras", Button, u"List Scores", 1320, 840, 975, 375},
    {"DPdraw", "extras", Button, u"Draw DP", 2400, 840, 975, 375},
    {"DPlist", "extras", Button, u"Winners", 3480, 840, 735, 375},
    {"fixfrm", nullptr, Panel, u"Fixes", kInformationArea.x(), kInformationArea.y(), 4215, 1335},
    {"Label3", "fixfrm", Label, u"Select Player:", 120, 240, 1575, 255},
    {"fixlist", "fixfrm", List, nullptr, 120, 480, 1695, 645},
    {"Skip", "fixfrm", Button, u"Skip Current Turn", 1920, 120, 2175, 375},
    {"Remove", "fixfrm", Button, u"Remove Player", 1920, 480, 2175, 375, Disabled},
    {"Resend", "fixfrm", Button, u"Re-register Player", 1920, 840, 2175, 375, Disabled},

    // The lag delay.
    {"Frame1", nullptr, Frame, u"Delay (Lag adjustment)", 120, 5040, 4215, 615},
    {"Label6", "Frame1", Label, u"0.2", 240, 240, 375, 255, RightAligned},
    {"Label7", "Frame1", Label, u"seconds", 720, 240, 855, 255},
    {"HScroll1", "Frame1", Slider, nullptr, 1680, 240, 2415, 255},
};

QWidget *create(const Control &c, QWidget *parent)
{
    const QString text = c.text ? QString::fromUtf16(c.text) : QString();
    switch (c.kind) {
    case Button: {
        auto *b = new QPushButton(text, parent);
        b->setAutoDefault(false);
        return b;
    }
    case Label: {
        auto *l = new QLabel(parent);
        l->setText(text);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(((c.flags & RightAligned) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        return l;
    }
    case Option:
        return new QRadioButton(text, parent);
    case Frame:
        return new QGroupBox(text, parent);
    case Panel: {
        auto *p = new QGroupBox(text, parent);
        // Panels cover what lies under them: the anchor, and the players
        // panel under the fixes.
        p->setAutoFillBackground(true);
        p->hide();
        return p;
    }
    case BarePanel: {
        auto *p = new QWidget(parent);
        p->setAutoFillBackground(true);
        p->hide();
        return p;
    }
    case List:
        return new QListView(parent);
    case TextBox:
        return new QLineEdit(text, parent);
    case Slider:
        return new QScrollBar(Qt::Horizontal, parent);
    }
    Q_UNREACHABLE();
    return nullptr;
}

} // namespace

std::span<const Control> controls()
{
    return kControls;
}

// The design font was MS Sans Serif 8.25; where it is missing a plain
// sans-serif face of about its width stands in, or the texts would not fit
// their controls. Only the first of them that is installed is named: for
// every missing face in a list the font database sorts all the fonts of the
// machine for stand-ins, which costs the start more than the whole window.
QFont dialogFont()
{
    const QStringList faces = {QStringLiteral("MS Sans Serif"),         QStringLiteral("Microsoft Sans Serif"),
                               QStringLiteral("Liberation Sans"),       QStringLiteral("Arial"),
                               QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
    QFont font;
    // Looked up in the list of installed families: asking for each name in
    // turn would have the font database resolve it as an alias first.
    const QStringList families = QFontDatabase::families();
    const auto installed = std::find_if(faces.begin(), faces.end(), [&families](const QString &face) {
        return families.contains(face, Qt::CaseInsensitive);
    });
    if (installed != faces.end())
        font.setFamily(*installed);
    else
        font.setFamilies(faces);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

void build(QWidget &window, const TwipScale &scale)
{
    for (const Control &c : kControls) {
        QWidget *parent = c.parent ? window.findChild<QWidget *>(QLatin1StringView(c.parent)) : &window;
        if (!parent)
            qFatal("the console's layout lists %s before its panel %s", c.name, c.parent);
        QWidget *w = create(c, parent);
        w->setObjectName(QLatin1StringView(c.name));
        w->setGeometry(scale.rect(c.left, c.top, c.width, c.height));
        if (c.flags & Hidden)
            w->hide();
        if (c.flags & Disabled)
            w->setEnabled(false);
        if (c.flags & Underlined) {
            QFont underlined = w->font();
            underlined.setUnderline(true);
            w->setFont(underlined);
        }
        if (c.group) {
            auto *group = window.findChild<QButtonGroup *>(QLatin1StringView(c.group), Qt::FindDirectChildrenOnly);
            if (!group) {
                group = new QButtonGroup(&window);
                group->setObjectName(QLatin1StringView(c.group));
                // The help tabs are push buttons that only say which text to show.
                group->setExclusive(c.kind == Option);
            }
            group->addButton(static_cast<QAbstractButton *>(w), c.id);
        }
    }
}

} // namespace ConsoleLayout
