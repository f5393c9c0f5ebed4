/*
 * Packs the console's panel choices into a map under three shared keys and reads them back,
 * range-checking both numbers first.
 */
#include "consoleview.h"

#include "host/consoletexts.h"

namespace {

const QString kPanel = QStringLiteral("panel");
const QString kHelp = QStringLiteral("help");
const QString kFixesOpen = QStringLiteral("fixesOpen");

} // namespace

QVariantMap ConsoleView::toMap() const
{
    return {{kPanel, int(infoPanel)}, {kHelp, helpIndex}, {kFixesOpen, fixesOpen}};
}

ConsoleView ConsoleView::fromMap(const QVariantMap &map)
{
    ConsoleView v;
    const int panel = map.value(kPanel).toInt();
    if (panel >= 0 && panel <= int(InfoPanel::Players))
        v.infoPanel = InfoPanel(panel);
    const int help = map.value(kHelp).toInt();
    // Needs the panel decided first: an index stored with another panel is dropped and helpIndex
    // stays 0.
    if (v.infoPanel == InfoPanel::HelpText && help >= 0 && help < int(ConsoleTexts::kHelp.size()))
        v.helpIndex = help;
    v.fixesOpen = map.value(kFixesOpen).toBool();
    return v;
}
